// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <libnm/nm-dbus-interface.h>

// Setting names of NetworkManager's connection settings (libnm declares them only behind
// GLib) and the limits the siblings keep to.
namespace NmNames {

constexpr const char* SettingConnection = "connection";
constexpr const char* SettingIpv4 = "ipv4";
constexpr const char* SettingIpv6 = "ipv6";
constexpr const char* KeyId = "id";
constexpr const char* KeyType = "type";
constexpr const char* KeyAutoconnect = "autoconnect";
constexpr const char* KeyAutoconnectPriority = "autoconnect-priority";
constexpr const char* KeyMethod = "method";
constexpr const char* TypeGsm = "gsm";
constexpr const char* PropertiesInterface = "org.freedesktop.DBus.Properties";

constexpr int AutoconnectPriorityMax = 999;
// No call to the service may keep the user-interface thread longer than this.
constexpr int CallTimeoutMs = 2000;

// Whatever NetworkManager sends, the siblings keep no more than this; past a limit the rest is
// left out and the status line says so.
constexpr int MaxConnections = 512;
constexpr int MaxActiveConnections = 64;
// Every text taken from the bus: object paths, setting names, keys, string values.
constexpr int MaxTextLength = 4096;
constexpr int MaxSettingsPerConnection = 64;
constexpr int MaxKeysPerSetting = 256;

// Signals that come faster than this are merged: the connections are read again once the
// signals pause for QuietMs, and at the latest MergeAtMostMs after the first of a burst.
constexpr int QuietMs = 50;
constexpr int MergeAtMostMs = 1000;

} // namespace NmNames
