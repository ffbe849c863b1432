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
    static void SetSettings(QString group, QString key, QString value);
};
