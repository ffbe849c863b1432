// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "ConnectSettingDlg.h"
#include "SiblingSet.h"
#include "SimulatedHost.h"
#include "TraceCapture.h"

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

// One test's world: a fresh simulated host (its container's lookups counted from zero), a
// shown host container widget, and the page (created on first use).
class PageFixture
{
public:
    PageFixture();
    ~PageFixture();
    PageFixture(const PageFixture&) = delete;
    PageFixture& operator=(const PageFixture&) = delete;

    ConnectSettingDlg* page();
    // Shows the page in the host's container (made anew if the host deleted it).
    bool show(const QRect& rect = defaultRect());
    static QRect defaultRect() { return QRect(12, 34, 420, 300); }

    // The host's dialog deletes its container, with the page's widgets if they are inside.
    void deleteContainer();
    QWidget* container();

    SiblingSet& siblings() { return m_host.siblings(); }
    TraceCapture& traces() { return *m_traces; }

    QWidget* top() const;
    QGroupBox* connectTypeBox() const;
    QGroupBox* ipTypeBox() const;
    QGroupBox* profileBox() const;
    QRadioButton* rss() const;
    QRadioButton* ndis() const;
    QLabel* ipTypeLabel() const;
    QComboBox* ipTypeCombo() const;
    QLabel* profileLabel() const;
    QComboBox* profileCombo() const;

    // Stores a value; a null text removes nothing and stores nothing.
    static void store(const QString& group, const QString& key, const QString& value);
    static QString stored(const QString& group, const QString& key);
    static QString text(const char* key);

    static QString path() { return QStringLiteral("../../src/ConnectMgrUIPlugin/ConnectSettingDlg.cpp"); }

    // Chooses an entry as a user does, with the keyboard on the focused combo box.
    static void chooseWithKeyboard(QComboBox* combo, int index);

private:
    template <typename T> T* find(const char* name) const;

    SimulatedHost m_host;
    QPointer<QWidget> m_container;
    std::unique_ptr<TraceCapture> m_traces;
    bool m_pageMade;
};
