// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ZoltDevSrv.h"

#include "DevSrvSim.h"
#include "DeviceBackend.h"
#include "EventDispatcher.h"

#include <cstring>

// The exported functions: each asks the selected back end, which decides the outcome; the
// callbacks are kept and called by the one EventDispatcher.

namespace {

// The pointee of each query is a 32-bit object; the dial mode is an enum of that size, so its
// bytes are copied rather than written through a pointer of another type.
template <typename Target>
int32_t answer(DeviceBackend::Function function, Target* target)
{
    static_assert(sizeof(Target) == sizeof(int32_t), "queries write 32-bit values");
    const DeviceBackend::Answer outcome = DeviceBackend::selected().call(function);
    if (!target)
        return DevSrvSim::ErrInvalidArgument;
    if (outcome.writes)
        std::memcpy(target, &outcome.value, sizeof(outcome.value));
    return outcome.code;
}

} // namespace

int32_t ZOLT_DevSrv_GetDevStatus(int32_t* status)
{
    return answer(DeviceBackend::GetDevStatus, status);
}

int32_t ZOLT_NetConnectSrv_DSGetDialMode(_ZOLT_EN_DIALMODE* mode)
{
    return answer(DeviceBackend::GetDialMode, mode);
}

int32_t ZOLT_NetConnectSrv_DSGetDialType(int32_t* dialType)
{
    return answer(DeviceBackend::GetDialType, dialType);
}

int32_t ZOLT_DevSrv_RegisterDevInitEventCallback(ZOLT_DevInitEventCallback callback)
{
    const int32_t code = DeviceBackend::selected().call(DeviceBackend::RegisterCallback).code;
    if (code != 0)
        return code;
    return EventDispatcher::instance().registerCallback(callback);
}

int32_t ZOLT_DevSrv_UnRegisterDevInitEventCallback(ZOLT_DevInitEventCallback callback)
{
    const int32_t code = DeviceBackend::selected().call(DeviceBackend::UnregisterCallback).code;
    if (code != 0)
        return code;
    return EventDispatcher::instance().unregisterCallback(callback);
}
