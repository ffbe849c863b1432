// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "ConnectMgrUIExport.h"
#include "ZoltDevSrv.h"

// Answers, through the device service library, whether a usable data card is attached and which
// dial mode it offers. One instance per process.
class CONNECTMGRUI_EXPORT ConnectMgrUILogic
{
public:
    enum { ERR_GET_DIAL_MODE = 23 };

    ConnectMgrUILogic();
    ~ConnectMgrUILogic();

    static ConnectMgrUILogic* GetInstance();
    static void Destroy();

    bool IsDeviceAvailable();
    // 0 when the library delivered a dial mode into *mode, ERR_GET_DIAL_MODE otherwise.
    int GetSupportDialMode(_ZOLT_EN_DIALMODE* mode);
};
