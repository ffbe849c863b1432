// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "CommonUtils.h"

#include "SettingsStore.h"

// Passes reads and writes of a setting, named by group and key, to the shared SettingsStore; no
// state is kept here.
QString CommonUtils::GetSettings(QString group, QString key)
{
    return SettingsStore::instance().value(group, key);
}

void CommonUtils::SetSettings(QString group, QString key, QString value)
{
    SettingsStore::instance().setValue(group, key, value);
}
