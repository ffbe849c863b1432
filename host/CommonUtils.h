// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "HostCoreExport.h"

#include <QString>

// The host's settings store.
class HOSTCORE_EXPORT CommonUtils
{
public:
    // The last value stored under group and key; an empty text when none was stored.
    static QString GetSettings(QString group, QString key);
    // Kept in memory at once; when it reaches the settings file is told by HostPlatform.h
    // (in short: at the next turn of the event loop, at the application's end, or at once
    // without a QCoreApplication; never from a static destructor).
    static void SetSettings(QString group, QString key, QString value);
};
