// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QString>

// The lock beside a settings file ("<file>.lock"), shared with every program that writes the
// file through QSettings or QLockFile: its holder keeps an flock on the lock file for as long as
// it holds it. A lock file that nobody has locked, empty or naming a process that died, is
// stale and taken over at once. Waiting is bounded: a lock that a living process holds makes
// acquire() report Busy once the wait is over.
class SettingsFileLock
{
public:
    enum Result { Locked, Busy, Failed };

    explicit SettingsFileLock(const QString& settingsPath);
    ~SettingsFileLock();
    SettingsFileLock(const SettingsFileLock&) = delete;
    SettingsFileLock& operator=(const SettingsFileLock&) = delete;

    Result acquire(int waitMilliseconds);
    void release();
    bool isLocked() const;
    QString errorString() const;

private:
    enum Attempt { Taken, Held, Vanished, Error };

    Attempt attempt();
    void writeOwner(qint64 size);

    QByteArray m_lockPath;
    int m_fd;
    QString m_error;
};
