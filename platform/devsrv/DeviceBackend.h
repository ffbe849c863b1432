// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <stdint.h>

// What answers the library's functions: the simulated card or the machine's modem service.
// Chosen once, at the first call; events reach the callbacks through the EventDispatcher,
// whichever back end raises them.
class DeviceBackend
{
public:
    // The library's functions, in the order of their declaration.
    enum Function {
        GetDevStatus,
        GetDialMode,
        GetDialType,
        RegisterCallback,
        UnregisterCallback
    };

    // The outcome of one call: its result code and, when writes is set, the value to store.
    struct Answer {
        int32_t code = 0;
        bool writes = false;
        int32_t value = 0;
    };

    virtual ~DeviceBackend() = default;

    // Must not wait on anything slow: it is called from the module's callbacks and from the
    // user-interface thread.
    virtual Answer call(Function function) = 0;

    // The back end named by CONNECTMGR_DEVICE_BACKEND ("simulated", the default, or
    // "modemmanager"), chosen at the first use and kept for the life of the process.
    static DeviceBackend& selected();
    // The name of the selected back end.
    static const char* selectedName();
};
