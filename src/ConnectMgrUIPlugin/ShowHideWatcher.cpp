// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ShowHideWatcher.h"

#include <QEvent>

#include <utility>

// Calls one stored function when the watched widget is shown, hidden or given another parent, and
// lets each event go on to the widget.
ShowHideWatcher::ShowHideWatcher(QObject* parent, std::function<void()> changed)
    : QObject(parent)
    , m_changed(std::move(changed))
{
}

bool ShowHideWatcher::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    // These arrive even while the parent is hidden; under a visible parent, one change can call
    // the function twice.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ParentChange:
        if (m_changed)
            m_changed();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
