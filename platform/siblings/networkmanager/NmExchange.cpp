// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmExchange.h"

#include <chrono>

void NmExchange::publish(const NmSnapshot& snapshot)
{
    {
        // The lock covers only the copy. It is released before the notify, so that a woken waiter
        // does not run straight into a held mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_latest = snapshot;
    }
    m_changed.notify_all();
}

NmSnapshot NmExchange::latest() const
{
    // The caller gets its own copy, which the next publish cannot change under it.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_latest;
}

bool NmExchange::waitForSerial(quint64 serial, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // finish() signals the same condition variable, so the serial is checked again on every
    // wake-up. The test is >= because snapshots may be skipped: a wait for 3 is met by 5.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&]() { return m_latest.serial >= serial; });
}

void NmExchange::submit(const std::shared_ptr<NmRequest>& request)
{
    // Only queues the request. Neither wait looks at the queue, so m_changed is not signalled and
    // the taking thread has to be woken by other means.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.push_back(request);
}

std::shared_ptr<NmRequest> NmExchange::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Never blocks: an empty queue gives a null pointer.
    if (m_pending.empty())
        return nullptr;
    std::shared_ptr<NmRequest> request = m_pending.front();
    m_pending.pop_front();
    return request;
}

void NmExchange::finish(const std::shared_ptr<NmRequest>& request, int result,
                        const QString& message)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The three fields change under one lock, so a waiter that sees done also sees the
        // matching result and message.
        request->done = true;
        request->result = result;
        request->message = message;
    }
    m_changed.notify_all();
}

bool NmExchange::waitFor(const std::shared_ptr<NmRequest>& request, int timeoutMs, int* result,
                         QString* message) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // On a timeout the outputs stay untouched and the request is not withdrawn; shared ownership
    // keeps it alive for a later finish().
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&]() { return request->done; }))
        return false;
    *result = request->result;
    *message = request->message;
    return true;
}

void NmExchange::requestStop()
{
    m_stopping.store(true);
}

bool NmExchange::stopping() const
{
    return m_stopping.load();
}
