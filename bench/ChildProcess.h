// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QStringList>

// Runs a program to its end and reports its wall time and the peak memory that it writes as a
// "VmHWM: <n> kB" line on its standard output. Its error output goes to /dev/null.
class ChildProcess
{
public:
    struct Result
    {
        bool ok = false;
        double seconds = 0;
        long maxRssKiB = 0;
    };

    static Result run(const QString& program, const QStringList& arguments);
};
