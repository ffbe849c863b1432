#pragma once

#include "HostCoreExport.h"

#include <QSettings>
#include <QString>

class PluginContainer;

// Control of the simulated host core library, used by the reference host and by the tests.
class HOSTCORE_EXPORT HostPlatform
{
public:
    // Opens the settings store on an INI file. Values written before are kept in that file.
    // Returns false (and keeps the previous store) when the file exists but cannot be parsed.
    static bool setSettingsFile(const QString& path);
    static QString settingsFile();
    // The status of the last open or write of the store (QSettings::NoError when fine).
    static QSettings::Status settingsStatus();
    // Writes pending changes to the file.
    static void syncSettings();

    // The container that Startup::GetPluginContainer returns while it is available.
    static PluginContainer* container();
    // false: Startup::GetPluginContainer returns null.
    static void setContainerAvailable(bool available);

    // Loads the translations for a language ("en", "de", "zh_CN") from the folder of .qm files.
    // Returns false if no file was found for the language; texts then come back as their keys.
    static bool setLanguage(const QString& language, const QString& qmFolder);
    static QString language();
    // The folder of compiled translations next to the built libraries.
    static QString defaultTranslationsFolder();
};
