// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The smallest user of the installed host core library: a QCoreApplication, the settings file,
// one value, and a return from main() without an event loop or a sync. The header promises
// that the value reaches the file and that the program ends cleanly.
#include <CommonUtils.h>
#include <HostPlatform.h>

#include <QCoreApplication>

#include <cstdio>

// outoftree_consumer FILE VALUE: stores VALUE as "Connect"/"type" in FILE.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: outoftree_consumer FILE VALUE\n");
        return 2;
    }
    if (!HostPlatform::setSettingsFile(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(HostPlatform::settingsProblem()));
        return 1;
    }
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QString::fromLocal8Bit(argv[2]));
    return 0;
}
