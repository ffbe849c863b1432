// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QObject>

#include <functional>

class QEvent;

// Tells its owner when the watched widget is shown or hidden, whoever shows or hides it (the
// page, or the host through its container). A plain event filter: it adds nothing to any
// meta-object.
class ShowHideWatcher : public QObject
{
public:
    ShowHideWatcher(QObject* parent, std::function<void()> changed);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_changed;
};
