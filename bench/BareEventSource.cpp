// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "BareEventSource.h"

// Emits deviceChange() from a worker thread, once for each count post() adds to m_pending; the
// mutex guards the count and the stop flag. Destruction drops events still pending and joins the
// thread.
BareEventSource::BareEventSource()
    : m_thread(&BareEventSource::run, this)
{
}

BareEventSource::~BareEventSource()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void BareEventSource::post()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_pending;
    }
    m_wake.notify_one();
}

void BareEventSource::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this]() { return m_stop || m_pending > 0; });
        if (m_stop) {
            return;
        }
        --m_pending;
        // Emitting unlocked keeps post() from waiting for directly connected slots.
        lock.unlock();
        emit deviceChange();
        lock.lock();
    }
}
