// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "DevSrvSystem.h"

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;
class QTreeWidget;

// What the system platform's device library sees, read-only: whether ModemManager can be
// reached, the modems it knows (state, ports, IP families) and which one the page is shown.
class SystemStatusPanel : public QWidget
{
    Q_OBJECT

public:
    explicit SystemStatusPanel(QWidget* parent = nullptr);

    QLabel* statusLabel() const;
    QTreeWidget* modemList() const;
    // One line for a person: what is wrong, or which modem the page follows.
    static QString statusText(const DevSrvSystem::Snapshot& snapshot);
    // "IPv4, IPv6, IPv4v6", or "none".
    static QString familiesText(uint32_t families);
    static QString portsText(const DevSrvSystem::Modem& modem);

public slots:
    // Shows the library's view now (also done on a timer, when it changed).
    void refresh();

signals:
    // The status line's text changed.
    void statusChanged(const QString& text);
    // What the library sees changed (the status line's text may stay the same).
    void snapshotChanged();

private:
    void fillModems(const DevSrvSystem::Snapshot& snapshot);

    QLabel* m_status;
    QLabel* m_bus;
    QTreeWidget* m_modems;
    QTimer* m_timer;
    uint64_t m_generation;
    bool m_shown;
};
