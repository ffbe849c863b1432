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

} // namespace NmNames
