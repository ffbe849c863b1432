// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// One save of the page's two values, repeated, for strace: through the settings store (which
// locks the file, reads it, merges and replaces it) or, as the bare twin, one QSaveFile write
// of the same text. Each save is framed by two failing access() calls on marker names, so that
// a system-call trace shows where it begins and ends.
//   bench_store_save store|qsavefile COUNT FOLDER
#include "CommonUtils.h"
#include "HostPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

// The file as the store writes it after a save of the page.
QByteArray textOf(const QString& type, const QString& ipType)
{
    return "[Connect]\ntype=" + type.toLatin1() + "\n\n[ConnectionSetting]\nload=true\n\n"
           "[connectionsetting]\nIpType=" + ipType.toLatin1() + "\n";
}

void saveThroughStore(const QString& type, const QString& ipType)
{
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"), type);
    CommonUtils::SetSettings(QStringLiteral("connectionsetting"), QStringLiteral("IpType"),
                             ipType);
    HostPlatform::syncSettings();
}

bool saveThroughQSaveFile(const QString& path, const QString& type, const QString& ipType)
{
    QSaveFile file(path);
    const QByteArray text = textOf(type, ipType);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool store = arguments.value(1) == QLatin1String("store");
    const int count = arguments.value(2).toInt();
    if (arguments.size() != 4 || (!store && arguments.value(1) != QLatin1String("qsavefile"))
        || count <= 0) {
        std::fprintf(stderr, "usage: bench_store_save store|qsavefile COUNT FOLDER\n");
        return 2;
    }
    const QString path = QDir(arguments.at(3)).filePath(QStringLiteral("settings.ini"));
    QFile seed(path);
    if (!seed.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || seed.write(textOf(QStringLiteral("NDIS"), QStringLiteral("2"))) <= 0)
        return 1;
    seed.close();
    if (store && !HostPlatform::setSettingsFile(path))
        return 1;
    bool ok = true;
    QString type;
    QString ipType;
    for (int i = 0; i < count; ++i) {
        // Every save changes the file.
        type = i % 2 ? QStringLiteral("NDIS") : QStringLiteral("RAS");
        ipType = i % 2 ? QStringLiteral("2") : QStringLiteral("0");
        ::access("connectmgr-bench-region-begin", F_OK);
        if (store)
            saveThroughStore(type, ipType);
        else
            ok = saveThroughQSaveFile(path, type, ipType) && ok;
        ::access("connectmgr-bench-region-end", F_OK);
        QCoreApplication::processEvents();
    }
    if (store)
        ok = HostPlatform::settingsStatus() == QSettings::NoError;
    QFile result(path);
    ok = ok && result.open(QIODevice::ReadOnly) && result.readAll() == textOf(type, ipType);
    if (!ok)
        std::fprintf(stderr, "bench_store_save: the file does not hold the last save\n");
    return ok ? 0 : 1;
}
