// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "DevSrvSystem.h"

#include "DeviceBackend.h"
#ifdef CONNECTMGR_DEVSRV_MODEMMANAGER
#include "ModemManagerBackend.h"

#include <ModemManager.h>
#endif

#include <cstring>

namespace {

// Reports on the ModemManager back end and controls its life by forwarding to ModemManagerBackend,
// but only when DeviceBackend has selected it. Asking for the selection also makes it if no call
// has done so yet. With another back end selected, or in a build without D-Bus, the calls return
// fixed answers or do nothing. The name functions return string literals, which stay valid and
// must not be freed.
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
    // This status stands when the system back end is not the selected one; the other fields then
    // keep their defaults, such as chosenIndex -1 and no modems.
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
    // Reached only by a value outside BusStatus, such as a cast integer.
    return "unknown";
}

const char* DevSrvSystem::stateName(int32_t state)
{
#ifdef CONNECTMGR_DEVSRV_MODEMMANAGER
    switch (state) {
    case MM_MODEM_STATE_FAILED:
        return "failed";
    case MM_MODEM_STATE_UNKNOWN:
        return "unknown";
    case MM_MODEM_STATE_INITIALIZING:
        return "initializing";
    case MM_MODEM_STATE_LOCKED:
        return "locked";
    case MM_MODEM_STATE_DISABLED:
        return "disabled";
    case MM_MODEM_STATE_DISABLING:
        return "disabling";
    case MM_MODEM_STATE_ENABLING:
        return "enabling";
    case MM_MODEM_STATE_ENABLED:
        return "enabled";
    case MM_MODEM_STATE_SEARCHING:
        return "searching";
    case MM_MODEM_STATE_REGISTERED:
        return "registered";
    case MM_MODEM_STATE_DISCONNECTING:
        return "disconnecting";
    case MM_MODEM_STATE_CONNECTING:
        return "connecting";
    case MM_MODEM_STATE_CONNECTED:
        return "connected";
    }
#else
    (void)state;
#endif
    // Takes any state without a case above, and every state in a build without D-Bus, where
    // ModemManager's constants are not available.
    return "unknown";
}

const char* DevSrvSystem::portTypeName(uint32_t type)
{
#ifdef CONNECTMGR_DEVSRV_MODEMMANAGER
    switch (type) {
    case MM_MODEM_PORT_TYPE_NET:
        return "net";
    case MM_MODEM_PORT_TYPE_AT:
        return "at";
    case MM_MODEM_PORT_TYPE_QCDM:
        return "qcdm";
    case MM_MODEM_PORT_TYPE_GPS:
        return "gps";
    case MM_MODEM_PORT_TYPE_QMI:
        return "qmi";
    case MM_MODEM_PORT_TYPE_MBIM:
        return "mbim";
    case MM_MODEM_PORT_TYPE_AUDIO:
        return "audio";
    case MM_MODEM_PORT_TYPE_IGNORED:
        return "ignored";
    }
#else
    (void)type;
#endif
    return "unknown";
}

DevSrvSystem::CardCondition DevSrvSystem::cardCondition(const Modem& modem)
{
#ifdef CONNECTMGR_DEVSRV_MODEMMANAGER
    // ModemManager numbers its states in order: failed -1, unknown 0, initializing 1, locked 2,
    // disabled 3, up to connected 11. From disabled on the card is past its lock, so registered
    // (8) gives CardUsable.
    if (modem.state >= MM_MODEM_STATE_DISABLED)
        return CardUsable;
    if (modem.state == MM_MODEM_STATE_FAILED)
        return CardFailed;
    // Only unknown and initializing get past the tests so far and return here; below this line the
    // modem is locked.
    if (modem.state != MM_MODEM_STATE_LOCKED)
        return CardStarting;
    switch (modem.unlockRequired) {
    case MM_MODEM_LOCK_SIM_PUK:
    case MM_MODEM_LOCK_SIM_PUK2:
    case MM_MODEM_LOCK_PH_SP_PUK:
    case MM_MODEM_LOCK_PH_NET_PUK:
    case MM_MODEM_LOCK_PH_CORP_PUK:
    case MM_MODEM_LOCK_PH_FSIM_PUK:
    case MM_MODEM_LOCK_PH_NETSUB_PUK:
        return CardNeedsPuk;
    default:
        // Any lock that is not a PUK ends here, including a lock value this list does not know.
        return CardNeedsPin;
    }
#else
    (void)modem;
    return CardStarting;
#endif
}

void DevSrvSystem::restart()
{
#ifdef CONNECTMGR_DEVSRV_MODEMMANAGER
    // The test keeps the ModemManager back end untouched while the simulated one serves the
    // library.
    if (systemSelected())
        ModemManagerBackend::instance().restart();
#endif
}

bool DevSrvSystem::waitUntilAnswered(int timeoutMs)
{
#ifdef CONNECTMGR_DEVSRV_MODEMMANAGER
    if (systemSelected())
        return ModemManagerBackend::instance().waitUntilAnswered(timeoutMs);
#endif
    (void)timeoutMs;
    // No system back end is in use, so there is no first answer to wait for and the timeout plays
    // no part.
    return true;
}

void DevSrvSystem::stop()
{
#ifdef CONNECTMGR_DEVSRV_MODEMMANAGER
    if (systemSelected())
        ModemManagerBackend::instance().stop();
#endif
}
