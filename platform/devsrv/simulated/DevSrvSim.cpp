// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "DevSrvSim.h"

#include "EventDispatcher.h"
#include "SimulatedCard.h"

// Static control surface that holds no state of its own and forwards to two singletons. Settings,
// counts and hooks of the queries go to SimulatedCard; posting, delivery and registration of
// events go to EventDispatcher. What is set here takes effect in later calls of the library's
// functions, so a test normally starts with reset() and then sets what it needs.
void DevSrvSim::reset()
{
    EventDispatcher::instance().reset();
    // The card's part only restores its fields under its own mutex. Dropping queued events and
    // waiting for running deliveries is therefore up to the dispatcher's reset above.
    SimulatedCard::instance().reset();
}

// The value belongs to the query of the same kind and is what that query answers when it succeeds;
// a failure set for it stays in force.
void DevSrvSim::setDevStatus(int32_t status)
{
    SimulatedCard::instance().setValue(GetDevStatus, status);
}

void DevSrvSim::setDialMode(int32_t mode)
{
    SimulatedCard::instance().setValue(GetDialMode, mode);
}

void DevSrvSim::setDialType(int32_t dialType)
{
    SimulatedCard::instance().setValue(GetDialType, dialType);
}

// Reads the stored value directly and not through a query, so it raises no call count, runs no
// hook and ignores any failure or delay that is set.
int32_t DevSrvSim::devStatus()
{
    return SimulatedCard::instance().value(GetDevStatus);
}

int32_t DevSrvSim::dialMode()
{
    return SimulatedCard::instance().value(GetDialMode);
}

int32_t DevSrvSim::dialType()
{
    return SimulatedCard::instance().value(GetDialType);
}

void DevSrvSim::setFailure(Query query, int32_t code)
{
    SimulatedCard::instance().setFailure(query, code);
}

// Calling this again reseeds the generator and so restarts the sequence of outcomes, even with an
// unchanged rate.
void DevSrvSim::setFailureRate(Query query, double rate, uint32_t seed, int32_t code)
{
    SimulatedCard::instance().setFailureRate(query, rate, seed, code);
}

void DevSrvSim::setWrittenOnFailure(Query query, bool writes, int32_t value)
{
    SimulatedCard::instance().setWrittenOnFailure(query, writes, value);
}

// Failed calls are included, so the successful ones are callCount minus failureCount: 10 calls
// with 3 failures mean 7 successes.
int DevSrvSim::callCount(Query query)
{
    return SimulatedCard::instance().callCount(query);
}

int DevSrvSim::failureCount(Query query)
{
    return SimulatedCard::instance().failureCount(query);
}

// There is one hook for all queries, told apart by its first argument. A new hook replaces the
// former one, and null switches it off.
void DevSrvSim::setQueryHook(QueryHook hook, void* user)
{
    SimulatedCard::instance().setHook(hook, user);
}

// Zero or a negative pause means none. The delay is kept per query, so slowing one down leaves the
// others as they are.
void DevSrvSim::setQueryDelay(Query query, int microseconds)
{
    SimulatedCard::instance().setDelay(query, microseconds);
}

void DevSrvSim::postEvent(int32_t event)
{
    EventDispatcher::instance().post(event);
}

int DevSrvSim::sendEvent(int32_t event)
{
    return EventDispatcher::instance().send(event);
}

void DevSrvSim::postEventsFromThreads(int threads, int eventsPerThread, const int32_t* codes,
                                      int codeCount, uint32_t seed)
{
    EventDispatcher::instance().postFromThreads(threads, eventsPerThread, codes, codeCount, seed);
}

bool DevSrvSim::waitForDeliveries(int timeoutMs)
{
    return EventDispatcher::instance().waitForDeliveries(timeoutMs);
}

void DevSrvSim::setUnregisterMode(UnregisterMode mode)
{
    EventDispatcher::instance().setUnregisterMode(mode);
}

DevSrvSim::UnregisterMode DevSrvSim::unregisterMode()
{
    return EventDispatcher::instance().unregisterMode();
}

void DevSrvSim::setDeliverOnRegister(bool enabled, int32_t event)
{
    EventDispatcher::instance().setDeliverOnRegister(enabled, event);
}

void DevSrvSim::setDeliveryHook(DeliveryHook hook, void* user)
{
    EventDispatcher::instance().setHook(hook, user);
}

void DevSrvSim::setDeliveryDelay(int microseconds)
{
    EventDispatcher::instance().setDelay(microseconds);
}

int DevSrvSim::registeredCount()
{
    return EventDispatcher::instance().registeredCount();
}

int DevSrvSim::inFlightCount()
{
    return EventDispatcher::instance().inFlightCount();
}

uint64_t DevSrvSim::deliveredCount()
{
    return EventDispatcher::instance().deliveredCount();
}

uint64_t DevSrvSim::handledCount()
{
    return EventDispatcher::instance().handledCount();
}

uint64_t DevSrvSim::lateCallCount()
{
    return EventDispatcher::instance().lateCallCount();
}

uint64_t DevSrvSim::inFlightAtUnregisterCount()
{
    return EventDispatcher::instance().inFlightAtUnregisterCount();
}

uint64_t DevSrvSim::enteredAfterUnregisterCount()
{
    return EventDispatcher::instance().enteredAfterUnregisterCount();
}
