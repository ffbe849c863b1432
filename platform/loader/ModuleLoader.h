// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QString>

class ElfImage;
class QObject;

// What the host knows of its own Qt 4 build; a module must have been built for the same.
struct HostQtBuild
{
    QString version;   // "4.6.2"
    bool debug;        // false
    QString buildKey;  // "Windows msvc release full-config"
    // The major version of the Qt this host runs on; a module linked against the Qt libraries
    // of another major version would bring a second, incompatible Qt into the process.
    int qtMajor;

    // The values this build was configured with (the same defaults as the module's).
    static HostQtBuild current();
};

// Loads a plug-in module the way a Qt 4 host does: reads its verification text from the file,
// checks it against the host's build, opens the library, then asks the module for its plug-in
// object. Whatever can be judged from the file's bytes is judged before anything is loaded, so
// that a damaged module is refused instead of bringing the host down.
class ModuleLoader
{
public:
    explicit ModuleLoader(const HostQtBuild& host = HostQtBuild::current());
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Verifies and opens the module; a relative path is taken from the current folder. On
    // failure errorString() names the reason, for a mismatch the field and both values, and
    // the library is closed again.
    bool load(const QString& path);
    bool isLoaded() const;
    QString errorString() const;

    // The module's plug-in object (qt_plugin_instance), or null when nothing is loaded or the
    // entry point threw; errorString() then gives the exception's text.
    QObject* instance();

    // The module stays mapped until unload(); a Qt 4 host keeps it for the life of the process.
    bool unload();

private:
    QString openAndVerify(const QString& path);
    QString verifyFile(const ElfImage& image, const QByteArray& bytes, int textOffset) const;
    QString verifyEntryPointText(const ElfImage& image, const QByteArray& bytes) const;
    void close();

    HostQtBuild m_host;
    void* m_handle;
    QString m_path;
    QString m_error;
};
