// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "AppFixture.h"

#include <QString>

class HostSettingsDialog;

// One reference host on the system platform for one test: the card from a ModemManager on the
// system bus (a mock's or the sandbox's), the profiles from NetworkManager. Whatever serves the
// bus must outlive the fixture.
class SystemHostFixture final : public AppFixture
{
public:
    // The device library chooses its back end once per process; the host's own choice would
    // come too late in a test, so the test case makes it first.
    static void chooseModemManager();
    // The ModemManager mock's parameters for a registered card with NDIS and every IP type.
    static QString cardJson();
    // The page's IP types by index, what the page stores for each, and the methods NetworkManager
    // then has (columns ipTypeIndex, stored, ipv4, ipv6).
    static void addIpTypeRows();

    // Starts the host with --backend system and opens the dialog; null if it did not open.
    HostSettingsDialog* openOnSystem();
    // Once the page shows its types: NDIS, the IP type at that index and the profile with that
    // name, then Apply.
    void chooseAndApply(int ipTypeIndex, const QString& profile);
};
