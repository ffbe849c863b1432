#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

// The host's own settings file, opened as the settings store of the host core library. A file
// that cannot be parsed or written is never overwritten: the session then keeps its settings in
// a temporary store of its own, and problem() says so for the window.
class HostSettingsFile
{
public:
    HostSettingsFile();
    ~HostSettingsFile();
    HostSettingsFile(const HostSettingsFile&) = delete;
    HostSettingsFile& operator=(const HostSettingsFile&) = delete;

    // Opens the file (creating its folder) and, unless a value exists, stores
    // "ConnectionSetting"/"load" = "true" so that the module loads. Returns false on a problem.
    bool open(const QString& path);
    // Writes pending changes; false (with problem()) when the file could not be written.
    bool sync();

    QString path() const;
    bool isUsable() const;
    QString problem() const;

private:
    void openSessionStore();
    bool hasStoredValue(const QString& group, const QString& key) const;
    bool storeLoadSwitch();
    void setProblem(const QString& text);

    QString m_path;
    bool m_usable;
    QString m_problem;
    std::unique_ptr<QTemporaryDir> m_sessionFolder;
};
