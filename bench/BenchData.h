// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QFile>
#include <QRect>
#include <QString>
#include <QStringList>

// The data every benchmark host shares, module and bare alike.
namespace BenchData {

// Profile names "Profile 1" ... "Profile n".
inline QStringList profileNames(int count)
{
    QStringList names;
    names.reserve(count);
    for (int i = 1; i <= count; ++i) {
        names << QStringLiteral("Profile %1").arg(i);
    }
    return names;
}

// The default profile: the one in the middle, so that finding it walks half the list.
inline QString defaultOf(const QStringList& profiles)
{
    return profiles.isEmpty() ? QString() : profiles.at(profiles.size() / 2);
}

// Iterations of a save per repetition: each is followed by the store's write to the disk.
const int SaveIterations = 2000;

// The page's rectangle in the host's container.
inline QRect pageRect()
{
    return QRect(10, 10, 560, 210);
}

// Writes the process's peak resident memory ("VmHWM: <n> kB") to standard output. The parent
// cannot learn it from wait4: a spawned child's ru_maxrss starts from the parent's.
inline void printPeakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            QFile out;
            if (out.open(stdout, QIODevice::WriteOnly)) {
                out.write(line + '\n');
            }
        }
    }
}

} // namespace BenchData
