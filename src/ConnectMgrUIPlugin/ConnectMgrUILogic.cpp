// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ConnectMgrUILogic.h"

#include "TraceTime.h"

#include <QtDebug>

#include <stdint.h>

namespace {

// Wraps two calls of the device service library, turning their result codes into a yes or no and
// into a dial mode, with a trace line around each step. The object holds no state of its own; the
// file keeps one shared instance, created on first request and deleted by Destroy().
const char* const kSourcePath = "../../src/ConnectMgrUIPlugin/ConnectMgrUILogic.cpp";

ConnectMgrUILogic* g_pInstance = nullptr;

} // namespace

ConnectMgrUILogic::ConnectMgrUILogic()
{
}

ConnectMgrUILogic::~ConnectMgrUILogic()
{
}

ConnectMgrUILogic* ConnectMgrUILogic::GetInstance()
{
    if (g_pInstance == nullptr)
        g_pInstance = new ConnectMgrUILogic;
    return g_pInstance;
}

void ConnectMgrUILogic::Destroy()
{
    // Makes a repeated call, or one before any GetInstance(), harmless.
    if (g_pInstance == nullptr)
        return;
    delete g_pInstance;
    // Lets a later GetInstance() create a new object; pointers handed out earlier are invalid from
    // here on.
    g_pInstance = nullptr;
}

bool ConnectMgrUILogic::IsDeviceAvailable()
{
    static const char* const kName = "IsDeviceAvailable";
    qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), kSourcePath, kName);

    int32_t enStatusDev = 0;
    qDebug("========> %s: %s: %s: ZOLT_DevSrv_GetDevStatus called",
           TraceTime::now().constData(), kSourcePath, kName);
    bool available = false;
    // Two conditions must hold: the call returns 0 and the status equals DEVICE_STATUS_AVAILABLE.
    // A failed call therefore looks the same to the caller as an absent device; only the trace
    // tells them apart.
    if (ZOLT_DevSrv_GetDevStatus(&enStatusDev) == 0) {
        qDebug("<======== %s: %s: %s: ZOLT_DevSrv_GetDevStatus Success",
               TraceTime::now().constData(), kSourcePath, kName);
        if (enStatusDev == DEVICE_STATUS_AVAILABLE) {
            qDebug("<======== %s: %s: %s: DEVICE_STATUS_AVAILABLE == enStatusDev",
                   TraceTime::now().constData(), kSourcePath, kName);
            available = true;
        }
    } else {
        qDebug("<======== %s: %s: %s: ZOLT_DevSrv_GetDevStatus Failed",
               TraceTime::now().constData(), kSourcePath, kName);
    }

    qDebug("%s: %s: %s: Exit", TraceTime::now().constData(), kSourcePath, kName);
    return available;
}

int ConnectMgrUILogic::GetSupportDialMode(_ZOLT_EN_DIALMODE* mode)
{
    static const char* const kName = "GetSupportDialMode";
    qDebug("%s : %s: %s:ZOLT_NetConnectSrv_DSGetDialMode() calling ",
           TraceTime::now().constData(), kSourcePath, kName);

    // A null pointer is never handed to the library: it would write through it.
    if (mode != nullptr && ZOLT_NetConnectSrv_DSGetDialMode(mode) == 0) {
        qDebug("%s : %s: %s:ZOLT_NetConnectSrv_DSGetDialMode() Return %d",
               TraceTime::now().constData(), kSourcePath, kName, static_cast<int32_t>(*mode));
        return 0;
    }

    // Reached for a null pointer as well as for a library failure, and both return 23. With null,
    // the trace line above has been written although the library was not called.
    qWarning("Failed to get dial mode values == %d", static_cast<int>(ERR_GET_DIAL_MODE));
    return ERR_GET_DIAL_MODE;
}
