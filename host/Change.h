// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "HostCoreExport.h"

#include <QString>

// The host's translation of text keys into the user's current language.
class HOSTCORE_EXPORT Change
{
public:
    static QString tr(const QString& key, const QString& context);
};
