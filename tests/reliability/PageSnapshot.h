// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

// What the host and the user can see of the page: read from its top widget by object names,
// or written by the reference model as what it must be.
class PageSnapshot
{
public:
    bool exists = false;      // the page has widgets
    bool inContainer = false; // the top widget's parent is the host's container
    bool hidden = true;       // the top widget is hidden
    QPoint pos;               // compared only while shown in the container
    QSize size;
    bool connectGroupHidden = false;
    bool ipGroupHidden = false;
    bool rasChecked = false;
    bool ndisChecked = false;
    bool rasEnabled = true;
    bool ndisEnabled = true;
    bool ipComboEnabled = true;
    bool profileComboEnabled = true;
    QStringList ipEntries;
    int ipIndex = -1;
    QStringList profileEntries;
    int profileIndex = -1;
    // Read only: the profile combo box's tool tip, which must be the current name in full.
    QString profileToolTip;
    // Connection-type title, RAS text, NDIS text, IP-type title, IP-type label, profile title,
    // profile label.
    QStringList texts;

    // Reads the page through its top widget; container is the host's current container.
    static PageSnapshot read(QWidget* top, const QWidget* container);

    // One line per field that differs, "field: expected <e>, actual <a>".
    QStringList differences(const PageSnapshot& actual) const;
    QString describe() const;
};
