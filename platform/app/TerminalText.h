// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

// Text for a terminal: what came from outside (a script's line, a path, an option) may hold
// control characters that would move the cursor, retitle the window or clear the screen.
class TerminalText
{
public:
    // Control characters (C0, DEL, C1) written as JSON writes them: \t, \n, ..., \u001b.
    static QString escaped(const QString& text);
    // "connectmgr-host: TEXT" and a newline on standard error, escaped.
    static void printError(const QString& text);
};
