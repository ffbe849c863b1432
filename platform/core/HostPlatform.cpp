// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostPlatform.h"

#include "PluginContainer.h"
#include "SettingsStore.h"
#include "Translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

#include <dlfcn.h>

namespace {

std::atomic<bool> s_containerAvailable{true};

// The folder of this library's file as the dynamic linker found it, wherever the build or
// the installed prefix was put. With its links resolved: on a merged-/usr system the linker
// finds the library through /lib, and ../../share beside that is not the prefix's.
QString libraryFolder()
{
    static const char anchor = 0;
    Dl_info info;
    if (dladdr(&anchor, &info) == 0 || !info.dli_fname)
        return QString();
    const QFileInfo file(QFile::decodeName(info.dli_fname));
    const QString canonical = file.canonicalPath();
    return canonical.isEmpty() ? file.absolutePath() : canonical;
}

QString folderBeside(const QString& folder, const char* relative)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + QLatin1String(relative));
}

} // namespace

bool HostPlatform::setSettingsFile(const QString& path)
{
    return SettingsStore::instance().open(path);
}

QString HostPlatform::settingsFile()
{
    return SettingsStore::instance().fileName();
}

QSettings::Status HostPlatform::settingsStatus()
{
    return SettingsStore::instance().status();
}

QString HostPlatform::settingsProblem()
{
    return SettingsStore::instance().problem();
}

bool HostPlatform::settingsInUse()
{
    return SettingsStore::instance().inUse();
}

void HostPlatform::syncSettings()
{
    SettingsStore::instance().sync();
}

PluginContainer* HostPlatform::container()
{
    static PluginContainer plugins;
    return &plugins;
}

void HostPlatform::setContainerAvailable(bool available)
{
    s_containerAvailable.store(available);
}

bool HostPlatform::containerAvailable()
{
    return s_containerAvailable.load();
}

bool HostPlatform::setLanguage(const QString& language, const QString& qmFolder)
{
    return Translations::instance().load(language, qmFolder);
}

QString HostPlatform::language()
{
    return Translations::instance().language();
}

QString HostPlatform::defaultTranslationsFolder()
{
    const QString folder = libraryFolder();
    if (folder.isEmpty())
        return QString();
    const QString installed = folderBeside(folder, CONNECTMGR_INSTALLED_QM_DIR);
    if (QFileInfo(installed).isDir())
        return installed;
    return folderBeside(folder, "../translations");
}
