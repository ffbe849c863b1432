// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "EventDispatcher.h"

#include <algorithm>
#include <chrono>
#include <random>

// Keeps the registered callbacks and delivers device events to them from three sources: a queue
// served by one worker thread, the thread that calls send(), and burst threads. Each path ends in
// call(), which brackets the callback with startCall() and finishCall(), so that
// unregisterCallback() and reset() can tell which calls are still running. One mutex guards the
// registrations, settings and counters, but it is never held while a callback or hook runs, so
// these may call back into the dispatcher. Posted and burst events are also counted in m_pending,
// which waitForDeliveries() and reset() wait to see at zero.
EventDispatcher& EventDispatcher::instance()
{
    static EventDispatcher dispatcher;
    return dispatcher;
}

EventDispatcher::EventDispatcher()
    : m_pending(0)
    , m_cancel(false)
    , m_stop(false)
    , m_waiters(0)
{
    clearState();
}

EventDispatcher::~EventDispatcher()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_cancel = true;
        // Only events still in the queue are taken off the count; one the worker has already
        // removed is counted down by the worker itself.
        m_pending -= m_queue.size();
        m_queue.clear();
    }
    m_changed.notify_all();
    // Joined without the lock, because the burst threads and the worker need it to finish their
    // current delivery.
    joinBursts();
    if (m_worker.joinable())
        m_worker.join();
}

// Restores the defaults of everything but the queue, m_pending and the thread flags. The caller
// holds m_mutex, except the constructor, which runs before another thread can reach the object.
void EventDispatcher::clearState()
{
    m_registrations.clear();
    m_mode = DevSrvSim::WaitForCalls;
    m_deliverOnRegister = false;
    m_registerEvent = 0;
    m_hook = nullptr;
    m_hookUser = nullptr;
    m_delayUs = 0;
    m_delivered = 0;
    m_handled = 0;
    m_late = 0;
    m_inFlightAtUnregister = 0;
    m_enteredAfterUnregister = 0;
}

int32_t EventDispatcher::registerCallback(ZOLT_DevInitEventCallback callback)
{
    if (!callback)
        return DevSrvSim::ErrInvalidArgument;
    int32_t event = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Registration& registration = m_registrations[callback];
        // Registering an active callback again succeeds but changes nothing and sends no second
        // event.
        if (registration.active)
            return 0;
        registration.active = true;
        registration.unregistered = NotUnregistered;
        if (!m_deliverOnRegister)
            return 0;
        event = m_registerEvent;
    }
    // Made after the lock is released, since call() takes it again and std::mutex is not
    // recursive. The event arrives on the registering thread, before registerCallback() returns.
    call(callback, event);
    return 0;
}

// Counts the calls running on threads other than this one. A callback that unregisters itself
// would otherwise wait for its own end. With calls on threads A, A and B, a query from A gives 3 -
// 2 = 1.
size_t EventDispatcher::othersInFlight(const Registration& registration)
{
    const std::thread::id self = std::this_thread::get_id();
    return registration.inFlight.size()
           - std::count(registration.inFlight.begin(), registration.inFlight.end(), self);
}

int32_t EventDispatcher::unregisterCallback(ZOLT_DevInitEventCallback callback)
{
    if (!callback)
        return DevSrvSim::ErrInvalidArgument;
    std::unique_lock<std::mutex> lock(m_mutex);
    auto found = m_registrations.find(callback);
    if (found == m_registrations.end() || !found->second.active)
        return DevSrvSim::ErrNotRegistered;
    Registration& registration = found->second;
    // Cleared before the wait, so that startCall() refuses new calls and the number in flight can
    // only fall. The map entry itself stays: calls still running look it up in checkEntry() and
    // finishCall().
    registration.active = false;
    if (m_mode == DevSrvSim::WaitForCalls) {
        waitFor(lock, [&registration] { return othersInFlight(registration) == 0; });
        registration.unregistered = ReturnedAfterWaiting;
    } else {
        // Nothing is waited for in this mode; the calls left running are only added to the
        // statistics.
        m_inFlightAtUnregister += othersInFlight(registration);
        registration.unregistered = ReturnedAtOnce;
    }
    return 0;
}

// A call is in flight from here until finishCall; only an active registration starts one.
bool EventDispatcher::startCall(ZOLT_DevInitEventCallback callback, CallSetup* setup)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_registrations.find(callback);
    if (found == m_registrations.end() || !found->second.active)
        return false;
    found->second.inFlight.push_back(std::this_thread::get_id());
    setup->hook = m_hook;
    setup->hookUser = m_hookUser;
    setup->delayUs = m_delayUs;
    // A waiting unregistration cannot return while this call is in flight; without a hook or
    // a delay the call is entered at once.
    setup->checkEntry = m_hook || m_delayUs > 0 || m_mode == DevSrvSim::ReturnAtOnce;
    return true;
}

// Right before the callback is entered: has its unregistration returned meanwhile?
void EventDispatcher::checkEntry(ZOLT_DevInitEventCallback callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A callback registered again in the meantime is back at NotUnregistered and counts as
    // neither.
    const Registration& registration = m_registrations[callback];
    if (registration.unregistered == ReturnedAfterWaiting)
        ++m_late;
    else if (registration.unregistered == ReturnedAtOnce)
        ++m_enteredAfterUnregister;
}

void EventDispatcher::finishCall(ZOLT_DevInitEventCallback callback, bool handled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Registration& registration = m_registrations[callback];
    auto mine = std::find(registration.inFlight.begin(), registration.inFlight.end(),
                          std::this_thread::get_id());
    // Erases one entry only: if the callback runs nested on the same thread, the outer call
    // remains in flight.
    if (mine != registration.inFlight.end())
        registration.inFlight.erase(mine);
    ++m_delivered;
    if (handled)
        ++m_handled;
    // The worker is not counted in m_waiters and needs no wake-up here, since it waits for the
    // queue or m_stop, not for the end of a call.
    if (m_waiters > 0)
        m_changed.notify_all();
}

// Runs one callback and returns its answer; false also means that the callback was no longer
// active and was not called. The call counts as in flight during the hooks and the delay too, so
// an unregistration that waits also waits for those.
bool EventDispatcher::call(ZOLT_DevInitEventCallback callback, int32_t event)
{
    CallSetup setup;
    if (!startCall(callback, &setup))
        return false;
    if (setup.hook)
        setup.hook(event, DevSrvSim::BeforeCall, setup.hookUser);
    if (setup.delayUs > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(setup.delayUs));
    if (setup.checkEntry)
        checkEntry(callback);
    const bool handled = callback(event);
    if (setup.hook)
        setup.hook(event, DevSrvSim::AfterCall, setup.hookUser);
    finishCall(callback, handled);
    return handled;
}

template <typename Predicate>
void EventDispatcher::waitFor(std::unique_lock<std::mutex>& lock, Predicate predicate)
{
    // Changed under the lock the caller holds; wait() gives that lock up while sleeping, which
    // lets finishCall() in.
    ++m_waiters;
    m_changed.wait(lock, predicate);
    --m_waiters;
}

void EventDispatcher::deliveryDone(uint64_t events)
{
    // fetch_sub returns the value before the subtraction, so equality means the count has just
    // reached 0. With 5 pending and 2 done it returns 5 and nobody is woken; with 2 pending and 2
    // done the waiters are.
    if (events == 0 || m_pending.fetch_sub(events) != events)
        return;
    // The lock orders this with a waiter that has just found m_pending non-zero.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed.notify_all();
}

int EventDispatcher::deliver(int32_t event)
{
    // The callbacks are copied so that the lock can be released while they run. One unregistered
    // after the copy is refused by startCall(); one registered after it does not get this event.
    std::vector<ZOLT_DevInitEventCallback> callbacks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_registrations) {
            if (entry.second.active)
                callbacks.push_back(entry.first);
        }
    }
    int handled = 0;
    for (ZOLT_DevInitEventCallback callback : callbacks) {
        if (call(callback, event))
            ++handled;
    }
    return handled;
}

int EventDispatcher::send(int32_t event)
{
    // Returns how many callbacks handled the event. It bypasses m_pending, so waitForDeliveries()
    // does not wait for it.
    return deliver(event);
}

void EventDispatcher::ensureWorker()
{
    // The thread is started at the first post(), whose lock keeps two callers from starting it
    // twice.
    if (!m_worker.joinable())
        m_worker = std::thread(&EventDispatcher::runWorker, this);
}

void EventDispatcher::post(int32_t event)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            return;
        ensureWorker();
        m_queue.push_back(event);
        // Counted before the lock is released, so the worker cannot take the event and count it
        // down first.
        ++m_pending;
    }
    m_changed.notify_all();
}

void EventDispatcher::runWorker()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        const int32_t event = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        deliver(event);
        // Must come before the lock is taken again, because deliveryDone() may lock the mutex
        // itself.
        deliveryDone(1);
        lock.lock();
    }
}

void EventDispatcher::postFromThreads(int threads, int eventsPerThread, const int32_t* codes,
                                      int codeCount, uint32_t seed)
{
    if (threads <= 0 || eventsPerThread <= 0 || !codes || codeCount <= 0)
        return;
    // The threads outlive this call, so they work on copies and the caller may free its array at
    // once.
    const std::vector<int32_t> table(codes, codes + codeCount);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stop)
        return;
    // The whole burst is counted before its first thread starts, for example 3 threads of 4 events
    // as 12. Otherwise an early deliveryDone() would take the unsigned count below zero.
    m_pending += static_cast<uint64_t>(threads) * static_cast<uint64_t>(eventsPerThread);
    for (int index = 0; index < threads; ++index) {
        // Gives each thread its own sequence, repeatable for the same seed. The arithmetic wraps
        // at 32 bits: seed 0 gives 0x9E3779B9 for the first thread and 0x3C6EF372 for the second.
        const uint32_t threadSeed = seed + 0x9E3779B9u * static_cast<uint32_t>(index + 1);
        m_bursts.emplace_back(&EventDispatcher::runBurst, this, table, eventsPerThread,
                              threadSeed);
    }
}

void EventDispatcher::runBurst(std::vector<int32_t> codes, int events, uint32_t seed)
{
    std::mt19937 generator(seed);
    int left = events;
    while (left > 0 && !m_cancel.load()) {
        deliver(codes[generator() % codes.size()]);
        --left;
        deliveryDone(1);
    }
    // Gives back the events a cancelled burst did not deliver: 10 events cancelled after 4
    // subtract 6 here. A full run passes 0, which does nothing.
    deliveryDone(static_cast<uint64_t>(left));
}

void EventDispatcher::joinBursts()
{
    std::vector<std::thread> bursts;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taken out under the lock and joined without it, since the threads may still need the
        // lock to finish; the swap also leaves each thread to one joiner.
        bursts.swap(m_bursts);
    }
    for (std::thread& burst : bursts) {
        if (burst.joinable())
            burst.join();
    }
}

bool EventDispatcher::waitForDeliveries(int timeoutMs)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_waiters;
        // The condition is tested before sleeping, so with nothing pending this succeeds even with
        // a timeout of 0.
        const bool delivered = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                                  [this] { return m_pending.load() == 0; });
        --m_waiters;
        if (!delivered)
            return false;
    }
    // Every burst thread has delivered its last event; all that is left is its return.
    joinBursts();
    return true;
}

// Drops undelivered events, waits for running calls and restores the defaults, after which
// callbacks must be registered again. It must not be called from inside a callback, because it
// would wait for that call to end.
void EventDispatcher::reset()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Stops the bursts after their current event; it stays set until the end, when new bursts
        // may run again.
        m_cancel = true;
        m_pending -= m_queue.size();
        m_queue.clear();
        // The subtraction above can reach 0 without deliveryDone(), so other waiters are woken
        // here.
        m_changed.notify_all();
        waitFor(lock, [this] { return m_pending.load() == 0; });
    }
    joinBursts();
    std::unique_lock<std::mutex> lock(m_mutex);
    // Calls made on other threads with sendEvent or during a registration.
    waitFor(lock, [this] {
        return std::all_of(m_registrations.begin(), m_registrations.end(),
                           [](const std::pair<const ZOLT_DevInitEventCallback, Registration>& e) {
                               return e.second.inFlight.empty();
                           });
    });
    // Only now may the registrations go, as a running call still needs its entry in finishCall().
    clearState();
    m_cancel = false;
}

void EventDispatcher::setUnregisterMode(DevSrvSim::UnregisterMode mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = mode;
}

DevSrvSim::UnregisterMode EventDispatcher::unregisterMode()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mode;
}

void EventDispatcher::setDeliverOnRegister(bool enabled, int32_t event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deliverOnRegister = enabled;
    m_registerEvent = event;
}

void EventDispatcher::setHook(DevSrvSim::DeliveryHook hook, void* user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The pair is changed under one lock, so startCall() never copies a hook with another's user
    // pointer. A call already started keeps the old pair, so the old hook can still run after this
    // returns.
    m_hook = hook;
    m_hookUser = user;
}

void EventDispatcher::setDelay(int microseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delayUs = microseconds > 0 ? microseconds : 0;
}

int EventDispatcher::registeredCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Unregistered callbacks stay in the map as inactive entries, so its size would be too high.
    return static_cast<int>(std::count_if(
        m_registrations.begin(), m_registrations.end(),
        [](const std::pair<const ZOLT_DevInitEventCallback, Registration>& entry) {
            return entry.second.active;
        }));
}

int EventDispatcher::inFlightCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t calls = 0;
    for (const auto& entry : m_registrations)
        calls += entry.second.inFlight.size();
    return static_cast<int>(calls);
}

uint64_t EventDispatcher::deliveredCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_delivered;
}

uint64_t EventDispatcher::handledCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handled;
}

uint64_t EventDispatcher::lateCallCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_late;
}

uint64_t EventDispatcher::inFlightAtUnregisterCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inFlightAtUnregister;
}

uint64_t EventDispatcher::enteredAfterUnregisterCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_enteredAfterUnregister;
}
