#pragma once

#include <QString>

class QLibrary;
class QObject;

// What the host knows of its own Qt 4 build; a module must have been built for the same.
struct HostQtBuild
{
    QString version;   // "4.6.2"
    bool debug;        // false
    QString buildKey;  // "Windows msvc release full-config"

    // The values this build was configured with (the same defaults as the module's).
    static HostQtBuild current();
};

// Loads a plug-in module the way a Qt 4 host does: opens the library, reads its verification
// text, checks it against the host's build, then asks the module for its plug-in object.
class ModuleLoader
{
public:
    explicit ModuleLoader(const HostQtBuild& host = HostQtBuild::current());
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Opens and verifies the module. On failure errorString() names the reason, for a mismatch
    // the field and both values, and the library is closed again.
    bool load(const QString& path);
    bool isLoaded() const;
    QString errorString() const;

    // The module's plug-in object (qt_plugin_instance), or null when nothing is loaded.
    QObject* instance();

    // The module stays mapped until unload(); a Qt 4 host keeps it for the life of the process.
    bool unload();

private:
    HostQtBuild m_host;
    QLibrary* m_library;
    QString m_error;
};
