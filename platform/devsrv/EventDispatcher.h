// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "DevSrvSim.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// The registered callbacks and the delivery of device events to them: on the library's worker
// thread, on a caller's thread, or on several library threads at once.
class EventDispatcher
{
public:
    static EventDispatcher& instance();

    int32_t registerCallback(ZOLT_DevInitEventCallback callback);
    int32_t unregisterCallback(ZOLT_DevInitEventCallback callback);

    void post(int32_t event);
    int send(int32_t event);
    void postFromThreads(int threads, int eventsPerThread, const int32_t* codes, int codeCount,
                         uint32_t seed);
    bool waitForDeliveries(int timeoutMs);
    void reset();

    void setUnregisterMode(DevSrvSim::UnregisterMode mode);
    DevSrvSim::UnregisterMode unregisterMode();
    void setDeliverOnRegister(bool enabled, int32_t event);
    void setHook(DevSrvSim::DeliveryHook hook, void* user);
    void setDelay(int microseconds);

    int registeredCount();
    int inFlightCount();
    uint64_t deliveredCount();
    uint64_t handledCount();
    uint64_t lateCallCount();
    uint64_t inFlightAtUnregisterCount();
    uint64_t enteredAfterUnregisterCount();

private:
    enum Unregistered { NotUnregistered, ReturnedAfterWaiting, ReturnedAtOnce };

    struct Registration {
        bool active = false;
        Unregistered unregistered = NotUnregistered;
        // One entry per call running now, with the thread it runs on.
        std::vector<std::thread::id> inFlight;
    };

    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    int deliver(int32_t event);
    bool call(ZOLT_DevInitEventCallback callback, int32_t event);
    struct CallSetup {
        DevSrvSim::DeliveryHook hook = nullptr;
        void* hookUser = nullptr;
        int delayUs = 0;
        // Whether an unregistration can have returned between the start and the entry.
        bool checkEntry = false;
    };
    bool startCall(ZOLT_DevInitEventCallback callback, CallSetup* setup);
    void checkEntry(ZOLT_DevInitEventCallback callback);
    void finishCall(ZOLT_DevInitEventCallback callback, bool handled);
    static size_t othersInFlight(const Registration& registration);
    void runWorker();
    void runBurst(std::vector<int32_t> codes, int events, uint32_t seed);
    void deliveryDone(uint64_t events);
    template <typename Predicate>
    void waitFor(std::unique_lock<std::mutex>& lock, Predicate predicate);
    void ensureWorker();
    void joinBursts();
    void clearState();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<ZOLT_DevInitEventCallback, Registration> m_registrations;
    std::deque<int32_t> m_queue;
    // Events posted or burst but not yet delivered, those being delivered included. Changed
    // without the lock; a change to 0 is announced under it.
    std::atomic<uint64_t> m_pending;
    std::atomic<bool> m_cancel;
    bool m_stop;
    // Threads waiting on m_changed; calls announce their end only when someone waits.
    int m_waiters;
    std::thread m_worker;
    std::vector<std::thread> m_bursts;

    DevSrvSim::UnregisterMode m_mode;
    bool m_deliverOnRegister;
    int32_t m_registerEvent;
    DevSrvSim::DeliveryHook m_hook;
    void* m_hookUser;
    int m_delayUs;

    uint64_t m_delivered;
    uint64_t m_handled;
    uint64_t m_late;
    uint64_t m_inFlightAtUnregister;
    uint64_t m_enteredAfterUnregister;
};
