// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "ModemManagerMock.h"
#include "PrivateBus.h"

#include <QString>

// A private bus with the mocked ModemManager; the back end leaves the bus before the bus goes.
class ModemManagerSession final
{
public:
    ModemManagerSession();
    ~ModemManagerSession();
    ModemManagerSession(const ModemManagerSession&) = delete;
    ModemManagerSession& operator=(const ModemManagerSession&) = delete;

    // Chooses the ModemManager back end for this process: the name the library then gives.
    static QString chooseBackend();

    // Starts the bus and the mock with parametersJson; says why on failure.
    bool start(const QString& parametersJson);

    PrivateBus& bus() { return m_bus; }
    ModemManagerMock& mock() { return m_mock; }

private:
    PrivateBus m_bus;
    ModemManagerMock m_mock;
};
