// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ShellHost.h"

#include "CommonUtils.h"

// Skips the write for a null text, while an empty one is stored as an empty value.
void ShellHost::storeLoadValue(const QString& value)
{
    if (!value.isNull())
        CommonUtils::SetSettings(QStringLiteral("ConnectionSetting"), QStringLiteral("load"), value);
}
