// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

// The host's own settings file, opened as the settings store of the host core library. A file
// that cannot be read or parsed is never overwritten: the session then keeps its settings in a
// temporary store of its own, and problem() says so for the window. A file that is read but
// cannot be written (read-only, or with comments that a rewrite would drop) is used for reading.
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
    // Writes pending changes; false (with problem()) when the file could not be written. The
    // changes are then kept and go with the next write that succeeds.
    bool sync();

    QString path() const;
    bool isUsable() const;
    // What the window is to say about the file now: why it is not used, why the last write
    // failed, or that it is read-only; empty when all is well.
    QString problem() const;

private:
    void openSessionStore();
    bool hasStoredValue(const QString& group, const QString& key) const;
    bool storeLoadSwitch();
    QString writeProblem() const;

    QString m_path;
    bool m_usable;
    QString m_openProblem;
    std::unique_ptr<QTemporaryDir> m_sessionFolder;
};
