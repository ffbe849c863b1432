#include "ZoltDevSrv.h"

#include "DevSrvSim.h"
#include "EventDispatcher.h"
#include "SimulatedCard.h"

#include <cstring>

namespace {

// The pointee of each query is a 32-bit object; the dial mode is an enum of that size, so its
// bytes are copied rather than written through a pointer of another type.
template <typename Target>
int32_t answer(DevSrvSim::Query query, Target* target)
{
    static_assert(sizeof(Target) == sizeof(int32_t), "queries write 32-bit values");
    if (!target) {
        bool ignored = false;
        int32_t unused = 0;
        SimulatedCard::instance().query(query, &unused, &ignored);
        return DevSrvSim::ErrInvalidArgument;
    }
    bool writes = false;
    int32_t value = 0;
    const int32_t code = SimulatedCard::instance().query(query, &value, &writes);
    if (writes)
        std::memcpy(target, &value, sizeof(value));
    return code;
}

int32_t outcome(DevSrvSim::Query query)
{
    bool writes = false;
    int32_t unused = 0;
    return SimulatedCard::instance().query(query, &unused, &writes);
}

} // namespace

int32_t ZOLT_DevSrv_GetDevStatus(int32_t* status)
{
    return answer(DevSrvSim::GetDevStatus, status);
}

int32_t ZOLT_NetConnectSrv_DSGetDialMode(_ZOLT_EN_DIALMODE* mode)
{
    return answer(DevSrvSim::GetDialMode, mode);
}

int32_t ZOLT_NetConnectSrv_DSGetDialType(int32_t* dialType)
{
    return answer(DevSrvSim::GetDialType, dialType);
}

int32_t ZOLT_DevSrv_RegisterDevInitEventCallback(ZOLT_DevInitEventCallback callback)
{
    const int32_t code = outcome(DevSrvSim::RegisterCallback);
    if (code != 0)
        return code;
    return EventDispatcher::instance().registerCallback(callback);
}

int32_t ZOLT_DevSrv_UnRegisterDevInitEventCallback(ZOLT_DevInitEventCallback callback)
{
    const int32_t code = outcome(DevSrvSim::UnregisterCallback);
    if (code != 0)
        return code;
    return EventDispatcher::instance().unregisterCallback(callback);
}
