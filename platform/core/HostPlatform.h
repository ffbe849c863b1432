// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "HostCoreExport.h"

#include <QSettings>
#include <QString>

class PluginContainer;

// Control of the simulated host core library, used by the reference host and by the tests.
class HOSTCORE_EXPORT HostPlatform
{
public:
    // Settings files are kilobytes; a larger file is refused before it is read.
    static constexpr qint64 MaxSettingsFileSize = 16 * 1024 * 1024;

    // Opens the settings store on an INI file and reads it. Values written before are first
    // written to the previous file. Returns false (and keeps the previous store) when the file
    // exists but cannot be read or parsed, is larger than MaxSettingsFileSize, is not a file (a
    // symbolic link to a file is one), or is missing in a folder that cannot be written; the file
    // is then left as it is. A read-only file, or one with comments (which a rewrite would drop),
    // is opened and read, but never written: each write fails with a status and a problem.
    // Until a file is set, the store keeps its values in memory only. Opening removes temporary
    // files that an interrupted write left beside the file ("settings.ini.XXXXXX").
    //
    // Reading the file writes nothing anywhere. CommonUtils::SetSettings keeps a value in memory
    // (GetSettings returns it at once); the values reach the file together:
    //  - with a QCoreApplication: at the next turn of its event loop, at syncSettings(), when
    //    another file is set, when it is about to quit (aboutToQuit) and, for a program that
    //    returns from main() without running the loop, when the QCoreApplication object is
    //    destroyed;
    //  - without one (also once it is destroyed): at once, in SetSettings.
    // Nothing is written by a static destructor: a value set after the QCoreApplication is gone
    // while static objects are being destroyed is lost. A write takes the file's lock
    // ("settings.ini.lock", shared with QSettings and QLockFile), reads the file as it is now,
    // sets this process's values on top and replaces the file whole, or not at all; the lock
    // file goes with the write, whether it succeeded or not. A symbolic link stays a link: its
    // target gets the new contents (through a temporary copy in the target's folder). Call
    // syncSettings() before another program reads the file.
    static bool setSettingsFile(const QString& path);
    static QString settingsFile();
    // How the last open or write of the store went (QSettings::NoError when fine). A FormatError
    // or AccessError after a write means the values are held in memory only; the file keeps
    // what it had. settingsProblem() says why, as a clause ("it is read-only").
    static QSettings::Status settingsStatus();
    static QString settingsProblem();
    // true when the last write found the file's lock held by another living program; the store
    // then tries again by itself every half second while the application's event loop runs.
    static bool settingsInUse();
    // Writes pending values to the file now, or, with none pending, reads what others wrote.
    // Values that could not be written stay pending and are tried again at the next write or
    // sync. Waits for a lock that another program holds a quarter of a second at most.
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
    // The folder of compiled translations, found from where this library is at run time: the
    // translations folder of the installed prefix, or else the one of the build.
    static QString defaultTranslationsFolder();
};
