// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "DeviceBackend.h"
#include "DevSrvSystem.h"
#include "ModemCache.h"

#include <memory>
#include <mutex>

class ModemManagerThread;

// The library's functions answered from ModemManager on the system bus. The queries read the
// cache only; the back end's thread fills it and raises the events.
class ModemManagerBackend final : public DeviceBackend
{
public:
    // Started on first use; stopped when the application object goes away.
    static ModemManagerBackend& instance();

    Answer call(Function function) override;
    DevSrvSystem::Snapshot snapshot() const;
    void restart();
    void stop();
    bool waitUntilAnswered(int timeoutMs) const;

    // The bus the system's libdbus would use: DBUS_SYSTEM_BUS_ADDRESS, else the standard
    // socket.
    static std::string systemBusAddress();
    // CONNECTMGR_MODEM as a modem index, or -1 when unset or not a number.
    static int64_t pinnedModem();

private:
    ModemManagerBackend();
    ~ModemManagerBackend() override;

    void startLocked();
    void stopLocked();
    static void stopAtExit();

    ModemCache m_cache;
    std::mutex m_lifeMutex;
    std::unique_ptr<ModemManagerThread> m_thread;
};
