// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// The host's device service library: plain exported functions that know the attached data card.
// Every function returns 0 for success and any other value for failure. Valid C and C++.

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(_WIN32)
#  if defined(ZOLT_DEVSRV_BUILD)
#    define ZOLT_API __declspec(dllexport)
#  else
#    define ZOLT_API __declspec(dllimport)
#  endif
#else
#  define ZOLT_API __attribute__((visibility("default")))
#endif

// 32 bits wide, and every 32-bit value is a valid object of the type: the library may report
// modes this module does not know.
typedef enum _ZOLT_EN_DIALMODE
#ifdef __cplusplus
    : int32_t
#endif
{
    ZOLT_DIALMODE_RAS_ONLY = 1,
    ZOLT_DIALMODE_RAS_NDIS = 2
} ZOLT_EN_DIALMODE;

enum {
    ZOLT_DIALTYPE_IPV4_ONLY = 1,
    ZOLT_DIALTYPE_IPV6_ONLY = 2,
    ZOLT_DIALTYPE_IPV4V6_ONLY = 4,
    ZOLT_DIALTYPE_ALL_TYPE = 7
};

enum {
    DEVICE_STATUS_AVAILABLE = 3
};

enum {
    ZOLT_EVENT_DEV_CHANGE_6011 = 6011,
    ZOLT_EVENT_DEV_DEVICE_INIT_FINISH = 6014,
    ZOLT_EVENT_DEV_CHANGE_6016 = 6016
};

// Called by the library with a device event code; returns true when the event was acted on.
typedef bool (*ZOLT_DevInitEventCallback)(int32_t event);

#ifdef __cplusplus
extern "C" {
#endif

ZOLT_API int32_t ZOLT_DevSrv_GetDevStatus(int32_t* status);
ZOLT_API int32_t ZOLT_NetConnectSrv_DSGetDialMode(ZOLT_EN_DIALMODE* mode);
ZOLT_API int32_t ZOLT_NetConnectSrv_DSGetDialType(int32_t* dialType);
ZOLT_API int32_t ZOLT_DevSrv_RegisterDevInitEventCallback(ZOLT_DevInitEventCallback callback);
ZOLT_API int32_t ZOLT_DevSrv_UnRegisterDevInitEventCallback(ZOLT_DevInitEventCallback callback);

#ifdef __cplusplus
}
#endif
