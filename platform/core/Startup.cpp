// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "Startup.h"

#include "HostPlatform.h"
#include "PluginContainer.h"

// Hands out the host's plugin container, or null while HostPlatform reports none available, so
// callers must check.
IPluginContainer* Startup::GetPluginContainer()
{
    if (!HostPlatform::containerAvailable())
        return nullptr;
    return HostPlatform::container();
}
