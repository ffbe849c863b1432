/* SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers */
/* SPDX-License-Identifier: LGPL-2.1-or-later */

/* The device library's header compiled as C (C99, pedantic): every function called through it
   with the types it declares, on the simulated card. Exits with the number of failed checks. */

#include "ZoltDevSrv.h"

#include <stdio.h>

static bool onEvent(int32_t event)
{
    return event == ZOLT_EVENT_DEV_CHANGE_6011;
}

static int check(int ok, const char* what)
{
    if (!ok)
        fprintf(stderr, "FAIL: %s\n", what);
    return ok ? 0 : 1;
}

int main(void)
{
    int32_t status = 0;
    ZOLT_EN_DIALMODE mode = ZOLT_DIALMODE_RAS_ONLY;
    int32_t dialType = 0;
    ZOLT_DevInitEventCallback callback = &onEvent;
    int failed = 0;

    failed += check(sizeof(ZOLT_EN_DIALMODE) == sizeof(int32_t), "the dial mode is 32 bits");
    failed += check(ZOLT_DevSrv_GetDevStatus(&status) == 0, "device status");
    failed += check(status == DEVICE_STATUS_AVAILABLE, "the simulated card is usable");
    failed += check(ZOLT_NetConnectSrv_DSGetDialMode(&mode) == 0, "dial mode");
    failed += check(mode == ZOLT_DIALMODE_RAS_NDIS, "dial-up and NDIS");
    failed += check(ZOLT_NetConnectSrv_DSGetDialType(&dialType) == 0, "dial type");
    failed += check(dialType == ZOLT_DIALTYPE_ALL_TYPE, "every IP type");
    failed += check(ZOLT_DevSrv_RegisterDevInitEventCallback(callback) == 0, "register");
    failed += check(ZOLT_DevSrv_UnRegisterDevInitEventCallback(callback) == 0, "unregister");
    failed += check(ZOLT_DevSrv_UnRegisterDevInitEventCallback(callback) != 0,
                    "a second unregistration fails");
    return failed;
}
