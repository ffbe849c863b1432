#include "DevSrvSystem.h"

#include "DeviceBackend.h"
#ifdef CONNECTMGR_DEVSRV_MODEMMANAGER
#include "ModemManagerBackend.h"
#endif

#include <cstring>

namespace {

bool systemSelected()
{
    return std::strcmp(DeviceBackend::selectedName(), "modemmanager") == 0;
}

} // namespace

const char* DevSrvSystem::backendName()
{
    return DeviceBackend::selectedName();
}

bool DevSrvSystem::built()
{
#ifdef CONNECTMGR_DEVSRV_MODEMMANAGER
    return true;
#else
    return false;
#endif
}

DevSrvSystem::Snapshot DevSrvSystem::snapshot()
{
    Snapshot snapshot;
    snapshot.status = built() ? Stopped : NotBuilt;
#ifdef CONNECTMGR_DEVSRV_MODEMMANAGER
    if (systemSelected())
        snapshot = ModemManagerBackend::instance().snapshot();
#endif
    return snapshot;
}

const char* DevSrvSystem::statusName(BusStatus status)
{
    switch (status) {
    case NotBuilt:
        return "not built";
    case Stopped:
        return "stopped";
    case Starting:
        return "starting";
    case NoBus:
        return "no system bus";
    case NoService:
        return "no ModemManager service";
    case NoPermission:
        return "no permission";
    case Failed:
        return "failed";
    case Ready:
        return "ready";
    }
    return "unknown";
}

void DevSrvSystem::restart()
{
#ifdef CONNECTMGR_DEVSRV_MODEMMANAGER
    if (systemSelected())
        ModemManagerBackend::instance().restart();
#endif
}

void DevSrvSystem::stop()
{
#ifdef CONNECTMGR_DEVSRV_MODEMMANAGER
    if (systemSelected())
        ModemManagerBackend::instance().stop();
#endif
}
