// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// A second program on the settings file, started by the settings tests: another host that saves,
// a host under a file-size limit, or a program that holds the file's lock.
//   settings_child saves PATH NAME COUNT [turns]
//                                          saves COUNT times; prints "ack I" per acknowledged
//                                          save; taking turns, waits for a line before each
//   settings_child limit PATH BYTES        one save under a file-size limit, then one without it
//   settings_child direct PATH BYTES SIZE  replaces the file with SIZE bytes under the limit
//   settings_child hold PATH               holds the file's lock as QSettings does, until stdin
//                                          gives a line
//   settings_child readwrite PATH          opens the file, prints "Connect/type", saves NDIS
//                                          there and returns from main() without an event loop
#include "CommonUtils.h"
#include "HostPlatform.h"
#include "SettingsFileIo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QTextStream>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

namespace {

void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

void waitForLine()
{
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        return;
}

bool limitFileSize(rlim_t bytes)
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    limit.rlim_cur = bytes;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

QString storeState()
{
    return QStringLiteral("status %1 inuse %2 problem %3")
        .arg(int(HostPlatform::settingsStatus()))
        .arg(HostPlatform::settingsInUse() ? 1 : 0)
        .arg(HostPlatform::settingsProblem());
}

// Each save waits until it is acknowledged: the store wrote it, at once or when it tried again.
int saves(const QString& path, const QString& name, int count, bool turns)
{
    if (!HostPlatform::setSettingsFile(path))
        return 2;
    qint64 longest = 0;
    for (int index = 0; index < count; ++index) {
        if (turns)
            waitForLine();
        // Values as wide as the ones they replace: the file keeps its size from save to save.
        const QString number = QStringLiteral("%1").arg(index, 3, 10, QLatin1Char('0'));
        CommonUtils::SetSettings(QStringLiteral("Host") + name, QStringLiteral("k") + number,
                                 QStringLiteral("new"));
        CommonUtils::SetSettings(QStringLiteral("Shared"), QStringLiteral("last"),
                                 name + QLatin1Char('-') + number);
        QElapsedTimer stall;
        stall.start();
        HostPlatform::syncSettings();
        longest = qMax(longest, stall.nsecsElapsed());
        while (HostPlatform::settingsStatus() != QSettings::NoError) {
            if (!HostPlatform::settingsInUse()) {
                say(QStringLiteral("failed %1 ").arg(index) + storeState());
                return 3;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        say(QStringLiteral("ack %1").arg(index));
    }
    say(QStringLiteral("longest %1").arg(double(longest) / 1e6, 0, 'f', 1));
    return 0;
}

int underLimit(const QString& path, rlim_t bytes)
{
    if (!HostPlatform::setSettingsFile(path))
        return 2;
    if (!limitFileSize(bytes))
        return 4;
    const QString value(4096, QLatin1Char('g'));
    CommonUtils::SetSettings(QStringLiteral("Grown"), QStringLiteral("value"), value);
    HostPlatform::syncSettings();
    say(storeState());
    say(QStringLiteral("pending %1").arg(
        CommonUtils::GetSettings(QStringLiteral("Grown"), QStringLiteral("value")) == value));
    waitForLine();
    if (!limitFileSize(RLIM_INFINITY))
        return 4;
    HostPlatform::syncSettings();
    say(storeState());
    return 0;
}

int direct(const QString& path, rlim_t bytes, int size)
{
    if (!limitFileSize(bytes))
        return 4;
    QString error;
    const bool written = SettingsFileIo::write(path, QByteArray(size, 'd'), &error);
    say(QStringLiteral("written %1 error %2").arg(written ? 1 : 0).arg(error));
    return 0;
}

int hold(const QString& path)
{
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(0))
        return 5;
    say(QStringLiteral("locked"));
    waitForLine();
    lock.unlock();
    say(QStringLiteral("released"));
    return 0;
}

// What a host does that saves once and quits at once: the end of the application writes what
// is still pending, and nothing may run after it.
int readWrite(const QString& path)
{
    const bool opened = HostPlatform::setSettingsFile(path);
    say(QStringLiteral("open %1 %2").arg(opened ? 1 : 0).arg(HostPlatform::settingsProblem()));
    say(QStringLiteral("value ")
        + CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")));
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("NDIS"));
    HostPlatform::syncSettings();
    say(storeState());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // A write beyond the file-size limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);
    const QString path = arguments.value(2);
    if (mode == QLatin1String("saves") && (arguments.size() == 5 || arguments.size() == 6))
        return saves(path, arguments.at(3), arguments.at(4).toInt(), arguments.size() == 6);
    if (mode == QLatin1String("limit") && arguments.size() == 4)
        return underLimit(path, rlim_t(arguments.at(3).toLongLong()));
    if (mode == QLatin1String("direct") && arguments.size() == 5)
        return direct(path, rlim_t(arguments.at(3).toLongLong()), arguments.at(4).toInt());
    if (mode == QLatin1String("hold") && arguments.size() == 3)
        return hold(path);
    if (mode == QLatin1String("readwrite") && arguments.size() == 3)
        return readWrite(path);
    return 1;
}
