// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QObject>

#include <condition_variable>
#include <mutex>
#include <thread>

// A worker thread of its own that emits deviceChange() when asked: the bare counterpart of the
// device service library delivering an event to the page's callback.
class BareEventSource : public QObject
{
    Q_OBJECT

public:
    BareEventSource();
    ~BareEventSource() override;

    // Returns at once; the signal is emitted on the worker thread.
    void post();

signals:
    void deviceChange();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_pending = 0;
    bool m_stop = false;
    std::thread m_thread;
};
