// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmSandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

// The NetworkManager sandbox as a program, for a person or a script (a demo, a second daemon's
// launcher on the same bus):
//   nm-sandbox [--bus ADDRESS] [--read-only] [KEYFILE ...]
// prints one JSON line (bus, keyfiles, pid) once NetworkManager answers, and ends everything it
// started when its standard input closes or it gets SIGTERM, SIGINT or SIGHUP.

namespace {

int g_wake[2] = {-1, -1};

void wake(int)
{
    const char byte = 0;
    if (::write(g_wake[1], &byte, 1) < 0)
        return;
}

int usage()
{
    std::fprintf(stderr, "usage: nm-sandbox [--bus ADDRESS] [--read-only] [KEYFILE ...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QString bus;
    bool readOnly = false;
    QStringList keyfiles;
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (argument == QLatin1String("--bus") && !arguments.isEmpty())
            bus = arguments.takeFirst();
        else if (argument == QLatin1String("--read-only"))
            readOnly = true;
        else if (argument.startsWith(QLatin1Char('-')))
            return usage();
        else
            keyfiles.append(argument);
    }
    std::unique_ptr<NmSandbox> sandbox(bus.isEmpty() ? new NmSandbox : new NmSandbox(bus));
    for (const QString& path : keyfiles) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20)
                || !sandbox->writeKeyfile(QFileInfo(path).fileName(), file.readAll())) {
            std::fprintf(stderr, "nm-sandbox: cannot take the keyfile %s\n", qPrintable(path));
            return 1;
        }
    }
    if (::pipe(g_wake) != 0)
        return 1;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, wake);
    if (!sandbox->start(readOnly)) {
        std::fprintf(stderr, "nm-sandbox: %s\n", qPrintable(sandbox->errorString()));
        return 1;
    }
    const QJsonObject ready{{QStringLiteral("bus"), sandbox->busAddress()},
                            {QStringLiteral("keyfiles"), sandbox->keyfileFolder()},
                            {QStringLiteral("pid"), sandbox->pid()}};
    std::printf("%s\n", QJsonDocument(ready).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app, &input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            app.quit();
        }
    });
    QSocketNotifier woken(g_wake[0], QSocketNotifier::Read);
    QObject::connect(&woken, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    app.exec();
    sandbox.reset();
    return 0;
}
