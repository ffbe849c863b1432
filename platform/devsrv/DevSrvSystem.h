// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "ZoltDevSrv.h"

#include <stdint.h>
#include <string>
#include <vector>

// What the system back end (ModemManager over the system bus) sees, for the host's read-only
// view and for the tests, and control of its life. Safe to call from any thread, except from
// inside a device callback (restart() and stop() wait for the back end's thread).
class ZOLT_API DevSrvSystem
{
public:
    enum BusStatus {
        // Built without D-Bus: the system back end does not exist.
        NotBuilt,
        // Not running (not selected yet, or stopped).
        Stopped,
        // Connecting to the bus or asking the service for its modems.
        Starting,
        // The system bus cannot be reached.
        NoBus,
        // The service has no owner on the bus.
        NoService,
        // The bus refuses this user the service.
        NoPermission,
        // The service answered with another error.
        Failed,
        // The modems below are the service's.
        Ready
    };

    // Result codes of the queries when the back end cannot answer them.
    enum ErrorCode {
        // The service is not there (or not reached yet).
        ErrNoService = 0x201,
        // The service is there, the modem is not.
        ErrNoModem = 0x202
    };

    // What the back end keeps of what the service sends; past a limit the rest is ignored and
    // the snapshot says so (overLimit). Bounds the memory a hostile service can cost.
    enum Limit {
        MaxModems = 16,
        MaxPortsPerModem = 16,
        // Characters of any text taken from the bus (names, model, an error's text).
        MaxTextLength = 256,
        // Entries walked in one answer: objects, interfaces of an object, properties of one.
        MaxEntriesPerAnswer = 1024
    };

    // What ModemManager says of a card that is there, for the host's status line.
    enum CardCondition {
        CardUsable,
        CardStarting,
        CardNeedsPin,
        CardNeedsPuk,
        CardFailed
    };

    // ModemManager's reasons for the failed state (MMModemStateFailedReason).
    enum FailedReason {
        FailedNone = 0,
        FailedUnknown = 1,
        FailedSimMissing = 2,
        FailedSimError = 3,
        FailedUnknownCapabilities = 4,
        FailedEsimWithoutProfiles = 5
    };

    struct Port {
        std::string name;
        uint32_t type = 0;
    };

    struct Modem {
        std::string path;
        // The number at the end of the path.
        uint32_t index = 0;
        int32_t state = 0;
        std::vector<Port> ports;
        uint32_t ipFamilies = 0;
        std::string manufacturer;
        std::string model;
        // UnlockRequired (MMModemLock) and StateFailedReason, as the service gave them.
        uint32_t unlockRequired = 0;
        uint32_t failedReason = 0;
    };

    struct Snapshot {
        BusStatus status = Stopped;
        // The bus error's name and text when status is NoBus, NoPermission or Failed.
        std::string detail;
        std::string busAddress;
        // By index, lowest first.
        std::vector<Modem> modems;
        // Index of the modem the queries answer from, or -1 for none.
        int64_t chosenIndex = -1;
        // CONNECTMGR_MODEM, or -1 when the lowest index is chosen.
        int64_t pinnedIndex = -1;
        // Grows with every change of what the back end sees.
        uint64_t generation = 0;
        // Since the service's last full answer: something it sent had another type than its
        // API gives (left out), or went past a Limit (the rest ignored).
        bool unexpectedAnswer = false;
        bool overLimit = false;
    };

    // The back end the library uses ("simulated" or "modemmanager"); selects it when no
    // function of the library has been called yet.
    static const char* backendName();
    static bool built();
    static Snapshot snapshot();
    static const char* statusName(BusStatus status);
    // ModemManager's names of a modem state and of a port type ("registered", "net");
    // "unknown" for a value it does not define.
    static const char* stateName(int32_t state);
    static const char* portTypeName(uint32_t type);
    static CardCondition cardCondition(const Modem& modem);

    // Stops the back end and starts it again with the environment as it is now (bus
    // address, CONNECTMGR_MODEM): an empty cache, filled anew, and 6011 when the first fill
    // is done. No effect unless the system back end is the selected one.
    static void restart();
    // Leaves the bus; queries fail with ErrNoService until the next restart().
    static void stop();
    // Waits until the back end has its first answer since it started (the modems, or why there
    // are none) and has queued the event that goes with it, so that a following
    // DevSrvSim::waitForDeliveries() covers that event. True at once when the system back end
    // is not the selected one; false on timeout.
    static bool waitUntilAnswered(int timeoutMs);
};
