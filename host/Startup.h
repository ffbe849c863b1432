// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "HostCoreExport.h"

class IPluginContainer;

// Access to the host's start-up objects.
class HOSTCORE_EXPORT Startup
{
public:
    // The plug-in container, or null while the host has none.
    static IPluginContainer* GetPluginContainer();
};
