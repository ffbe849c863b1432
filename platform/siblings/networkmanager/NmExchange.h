// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "NmRequest.h"
#include "NmSnapshot.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

// What the back end's thread and the user-interface thread hand each other: the latest
// snapshot one way, change requests and their results both ways. Plain standard locks, so that
// the thread sanitizer sees every hand-over.
class NmExchange
{
public:
    void publish(const NmSnapshot& snapshot);
    NmSnapshot latest() const;
    // Waits until a snapshot of at least that serial is there, at most timeoutMs.
    bool waitForSerial(quint64 serial, int timeoutMs) const;

    void submit(const std::shared_ptr<NmRequest>& request);
    std::shared_ptr<NmRequest> take();
    void finish(const std::shared_ptr<NmRequest>& request, int result, const QString& message);
    // Waits at most timeoutMs; true with the result when the request was finished in time.
    bool waitFor(const std::shared_ptr<NmRequest>& request, int timeoutMs, int* result,
                 QString* message) const;

    // Set before the back end is stopped: its calls give up at once instead of waiting.
    void requestStop();
    bool stopping() const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    NmSnapshot m_latest;
    std::deque<std::shared_ptr<NmRequest>> m_pending;
    std::atomic<bool> m_stopping{false};
};
