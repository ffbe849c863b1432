// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// A sibling plug-in's view of the host: the contract headers and the host libraries, found
// through pkg-config alone. Stores and reads back a setting, reaches the plug-in container and
// asks the device library for the card's status.
#include <CommonUtils.h>
#include <IPluginContainer.h>
#include <Startup.h>
#include <ZoltDevSrv.h>

#include <cstdio>

int main()
{
    CommonUtils::SetSettings(QStringLiteral("Sibling"), QStringLiteral("key"),
                             QStringLiteral("value"));
    const bool stored = CommonUtils::GetSettings(QStringLiteral("Sibling"),
                                                 QStringLiteral("key")) == QLatin1String("value");
    const bool container = Startup::GetPluginContainer() != nullptr;
    int32_t status = -1;
    ZOLT_DevSrv_GetDevStatus(&status);
    const bool device = status != -1;
    if (!stored || !container || !device) {
        std::fprintf(stderr, "FAIL: setting %d, container %d, device status %d\n", stored,
                     container, int(status));
        return 1;
    }
    std::printf("outoftree_sibling: settings, container and device library answer\n");
    return 0;
}
