#pragma once

#include "ZoltDevSrv.h"

#include <stdint.h>

// Control of the simulated device service library: the card the ZOLT_ functions report, the
// failures of each query, and delivery of device events. Safe to call from any thread.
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

    // Card present and usable (status 3), dial mode 2, dial type 7, no failures, no callbacks.
    static void reset();

    static void setDevStatus(int32_t status);
    static void setDialMode(int32_t mode);
    static void setDialType(int32_t dialType);
    static int32_t devStatus();
    static int32_t dialMode();
    static int32_t dialType();

    // A non-zero code makes the query fail with that code; 0 makes it succeed.
    static void setFailure(Query query, int32_t code);
    // What a failing query still writes through its pointer (nothing by default).
    static void setWrittenOnFailure(Query query, bool writes, int32_t value);
    // How often the query was called since reset().
    static int callCount(Query query);

    // Queues the event for delivery on the library's own worker thread to every registered
    // callback, and returns at once.
    static void postEvent(int32_t event);
    // Delivers the event on the calling thread to every registered callback. Returns how many
    // callbacks returned true.
    static int sendEvent(int32_t event);
    // Waits until every posted event has been delivered; false on timeout.
    static bool waitForDeliveries(int timeoutMs);

    static int registeredCount();
    // Callback calls made since reset(), and how many of them returned true.
    static uint64_t deliveredCount();
    static uint64_t handledCount();
    // Calls of a callback that started after its unregistration had returned (must stay 0).
    static uint64_t lateCallCount();
};
