// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "DeviceBackend.h"

#include "SimulatedBackend.h"
#ifdef CONNECTMGR_DEVSRV_MODEMMANAGER
#include "ModemManagerBackend.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Picks the back end that answers the library from CONNECTMGR_DEVICE_BACKEND and keeps the choice.
// selected() and selectedName() read the same cached Selection, so object and name match.
bool modemManagerRequested()
{
    const char* name = std::getenv("CONNECTMGR_DEVICE_BACKEND");
    if (!name || !*name || std::strcmp(name, "simulated") == 0)
        return false;
    if (std::strcmp(name, "modemmanager") == 0)
        return true;
    std::fprintf(stderr, "devsrv: unknown CONNECTMGR_DEVICE_BACKEND '%s', using 'simulated'\n",
                 name);
    return false;
}

struct Selection {
    DeviceBackend* backend;
    const char* name;
};

Selection choose()
{
    if (modemManagerRequested()) {
#ifdef CONNECTMGR_DEVSRV_MODEMMANAGER
        return {&ModemManagerBackend::instance(), "modemmanager"};
#else
        std::fprintf(stderr, "devsrv: built without D-Bus, using the 'simulated' back end\n");
#endif
    }
    // Also reached when modemmanager was asked for in a build without it, so the pointer is never
    // null.
    return {&SimulatedBackend::instance(), "simulated"};
}

const Selection& selection()
{
    // A local static is initialized once even if several threads arrive together; later changes of
    // the environment variable have no effect.
    static const Selection chosen = choose();
    return chosen;
}

} // namespace

DeviceBackend& DeviceBackend::selected()
{
    return *selection().backend;
}

const char* DeviceBackend::selectedName()
{
    return selection().name;
}
