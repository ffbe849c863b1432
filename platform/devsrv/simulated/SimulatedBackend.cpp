// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "SimulatedBackend.h"

#include "DevSrvSim.h"
#include "SimulatedCard.h"

// Answers the library's functions from the simulated card. call() casts a Function straight to a
// DevSrvSim::Query, which holds only while both enums give the same numbers; this check stops the
// build when one is renumbered alone.
static_assert(int(DeviceBackend::GetDevStatus) == int(DevSrvSim::GetDevStatus)
                  && int(DeviceBackend::GetDialMode) == int(DevSrvSim::GetDialMode)
                  && int(DeviceBackend::GetDialType) == int(DevSrvSim::GetDialType)
                  && int(DeviceBackend::RegisterCallback) == int(DevSrvSim::RegisterCallback)
                  && int(DeviceBackend::UnregisterCallback) == int(DevSrvSim::UnregisterCallback),
              "the functions are numbered alike");

SimulatedBackend& SimulatedBackend::instance()
{
    static SimulatedBackend backend;
    return backend;
}

DeviceBackend::Answer SimulatedBackend::call(Function function)
{
    Answer answer;
    // The card reports the result code, the value and whether that value is to be written; a
    // failing query may still ask for a write.
    answer.code = SimulatedCard::instance().query(static_cast<DevSrvSim::Query>(function),
                                                  &answer.value, &answer.writes);
    return answer;
}
