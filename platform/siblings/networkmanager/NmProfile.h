// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

// One NetworkManager connection of type "gsm" as the profile siblings see it.
struct NmProfile
{
    QString path;
    QString id;
    bool autoconnect = true;   // NetworkManager's default when the setting is absent
    int priority = 0;          // connection.autoconnect-priority, 0 when absent
    QString ipv4Method;
    QString ipv6Method;

    bool operator==(const NmProfile& other) const
    {
        return path == other.path && id == other.id && autoconnect == other.autoconnect
            && priority == other.priority && ipv4Method == other.ipv4Method
            && ipv6Method == other.ipv6Method;
    }
    bool operator!=(const NmProfile& other) const { return !(*this == other); }
};
