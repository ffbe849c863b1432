// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

// The siblings' texts for the host's status line, translated with the host's own texts
// (context "ConnectMgrHost"). Safe on any thread.
class NmText
{
public:
    static QString tr(const char* sourceText);
};
