// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "SimulatedHost.h"

#include <QString>

// A fresh simulated host for one test of the shell.
class ShellHost : public SimulatedHost
{
public:
    // Stores the module's "load" value; a null text leaves it unstored.
    static void storeLoadValue(const QString& value);
};
