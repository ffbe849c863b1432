#include "HostPlatform.h"

#include "PluginContainer.h"
#include "SettingsStore.h"
#include "Translations.h"

#include <atomic>

namespace {
std::atomic<bool> s_containerAvailable{true};
}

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
    return QStringLiteral(CONNECTMGR_QM_DIR);
}
