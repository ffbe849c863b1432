// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "DeviceBackend.h"

// The simulated card behind the library's functions, with the failures and pauses the tests
// set through DevSrvSim.
class SimulatedBackend final : public DeviceBackend
{
public:
    static SimulatedBackend& instance();

    Answer call(Function function) override;

private:
    SimulatedBackend() = default;
};
