// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

// The reference host's own texts, translated in the context "ConnectMgrHost" from the host's
// translation files (platform/app/translations); the module's texts live in the context
// "ConnectMgrUIPlugin" of translations/.
class HostText
{
public:
    static QString tr(const char* sourceText);
};
