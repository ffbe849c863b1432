#pragma once

#include "HostCoreExport.h"

#include <QSettings>
#include <QString>

class PluginContainer;

// Control of the simulated host core library, used by the reference host and by the tests.
class HOSTCORE_EXPORT HostPlatform
{
public:
    // Opens the settings store on an INI file. Values written before are first written to the
    // previous file. Returns false (and keeps the previous store) when the file exists but cannot
    // be parsed, or when it cannot be read or written; the file is then left as it is. Until a
    // file is set, the store uses a file in a temporary folder that is removed at the end of the
    // process.
    //
    // CommonUtils::SetSettings keeps a value in memory (GetSettings returns it at once); the
    // values of one turn of the event loop reach the file together at the next turn (at once when
    // there is no QCoreApplication), at syncSettings(), when another file is set, and at exit.
    // Call syncSettings() before another program reads the file.
    static bool setSettingsFile(const QString& path);
    static QString settingsFile();
    // The status of the last open or write of the store (QSettings::NoError when fine). A
    // FormatError or AccessError after a write means the values are held in memory only.
    static QSettings::Status settingsStatus();
    // Writes pending values to the file now. Values that could not be written (the file was
    // changed by someone else and no longer parses, or cannot be written) stay pending and are
    // tried again at the next write or sync.
    static void syncSettings();

    // The container that Startup::GetPluginContainer returns while it is available.
    static PluginContainer* container();
    // false: Startup::GetPluginContainer returns null. Both are safe on any thread.
    static void setContainerAvailable(bool available);
    static bool containerAvailable();

    // Loads the translations for a language ("en", "de", "zh_CN") from the folder of .qm files.
    // Returns false if no file was found for the language; texts then come back as their keys.
    static bool setLanguage(const QString& language, const QString& qmFolder);
    static QString language();
    // The folder of compiled translations next to the built libraries.
    static QString defaultTranslationsFolder();
};
