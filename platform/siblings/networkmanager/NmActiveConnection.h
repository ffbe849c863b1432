// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

// One entry of NetworkManager's ActiveConnections.
struct NmActiveConnection
{
    // NmReader::active fills the other four fields and leaves this one untouched.
    QString path;
    QString type;
    // Reads 0 when the reply carries no State.
    unsigned state = 0;
    QString connectionPath;
    QString id;

    // A field added to the struct must be compared here too, or a change in it goes unnoticed.
    bool operator==(const NmActiveConnection& other) const
    {
        return path == other.path && type == other.type && state == other.state
            && connectionPath == other.connectionPath && id == other.id;
    }
    bool operator!=(const NmActiveConnection& other) const { return !(*this == other); }
};
