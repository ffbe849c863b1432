// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "ZoltDevSrv.h"

#include <stdint.h>

// Control of the simulated device service library: the card the ZOLT_ functions report, the
// failures of each query, and delivery of device events. Safe to call from any thread, except
// that reset() and waitForDeliveries() must not be called from inside a callback.
class ZOLT_API DevSrvSim
{
public:
    enum Query {
        GetDevStatus,
        GetDialMode,
        GetDialType,
        RegisterCallback,
        UnregisterCallback,
        QueryCount
    };

    // Codes of the library's own refusals; a simulated failure returns the code it was given.
    enum ErrorCode {
        ErrSimulatedFailure = 1,
        ErrInvalidArgument = 0x101,
        ErrNotRegistered = 0x102
    };

    // How ZOLT_DevSrv_UnRegisterDevInitEventCallback treats calls of the callback in flight.
    enum UnregisterMode {
        // Returns only when no call of the callback runs on another thread (the caller's own
        // call, when unregistering from inside the callback, is not waited for).
        WaitForCalls,
        // Returns at once; calls already in flight may still run (and may even enter the
        // callback after the return, see setDeliveryDelay). No new call starts afterwards.
        ReturnAtOnce
    };

    enum DeliveryPhase { BeforeCall, AfterCall };
    // Called on the delivering thread right before and right after each call of a callback,
    // while the call counts as in flight.
    typedef void (*DeliveryHook)(int32_t event, DeliveryPhase phase, void* user);
    // Called inside a query, on the caller's thread, after its outcome is decided and before
    // anything is written.
    typedef void (*QueryHook)(Query query, void* user);

    // Card present and usable (status 3), dial mode 2, dial type 7, no failures, no callbacks,
    // no hooks or delays, WaitForCalls, all counts 0. Drops posted events that were not yet
    // delivered and waits until no delivery runs.
    static void reset();

    static void setDevStatus(int32_t status);
    static void setDialMode(int32_t mode);
    static void setDialType(int32_t dialType);
    static int32_t devStatus();
    static int32_t dialMode();
    static int32_t dialType();

    // A non-zero code makes the query fail with that code; 0 makes it succeed.
    static void setFailure(Query query, int32_t code);
    // The query fails at the given rate (0 to 1) with the code, drawn from a generator seeded
    // with the seed: the n-th call after this has the same outcome for the same seed. A code
    // set with setFailure takes precedence. Rate 0 switches it off.
    static void setFailureRate(Query query, double rate, uint32_t seed,
                               int32_t code = ErrSimulatedFailure);
    // What a failing query still writes through its pointer (nothing by default).
    static void setWrittenOnFailure(Query query, bool writes, int32_t value);
    // How often the query was called since reset().
    static int callCount(Query query);
    // How many calls of the query failed since reset().
    static int failureCount(Query query);
    static void setQueryHook(QueryHook hook, void* user);
    // A pause inside the query, after the hook and before the value is written.
    static void setQueryDelay(Query query, int microseconds);

    // Queues the event for delivery on the library's own worker thread to every registered
    // callback, and returns at once.
    static void postEvent(int32_t event);
    // Delivers the event on the calling thread to every registered callback. Returns how many
    // callbacks returned true.
    static int sendEvent(int32_t event);
    // Starts the given number of library threads, each delivering eventsPerThread events picked
    // from codes by a generator seeded from the seed and the thread's index, all at once; returns
    // when they are started. waitForDeliveries() waits for them too.
    static void postEventsFromThreads(int threads, int eventsPerThread, const int32_t* codes,
                                      int codeCount, uint32_t seed);
    // Waits until every posted event has been delivered; false on timeout.
    static bool waitForDeliveries(int timeoutMs);

    static void setUnregisterMode(UnregisterMode mode);
    static UnregisterMode unregisterMode();
    // enabled: ZOLT_DevSrv_RegisterDevInitEventCallback calls the new callback with the event
    // on the registering thread before it returns.
    static void setDeliverOnRegister(bool enabled, int32_t event);
    static void setDeliveryHook(DeliveryHook hook, void* user);
    // A pause between the BeforeCall hook and the call of the callback.
    static void setDeliveryDelay(int microseconds);

    static int registeredCount();
    // Calls of callbacks running now.
    static int inFlightCount();
    // Callback calls made since reset(), and how many of them returned true.
    static uint64_t deliveredCount();
    static uint64_t handledCount();
    // Calls of a callback that started after its unregistration had returned (must stay 0).
    static uint64_t lateCallCount();
    // ReturnAtOnce: calls that were in flight when an unregistration returned, and how many of
    // those entered the callback only after it had returned.
    static uint64_t inFlightAtUnregisterCount();
    static uint64_t enteredAfterUnregisterCount();
};
