// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "IniCodec.h"

#include <QHash>
#include <QSettings>
#include <QString>

#include <mutex>

class QCoreApplication;

// The settings store behind CommonUtils: an INI file in QSettings' format, read and written in
// memory (IniCodec), so that reading writes nothing and a write makes only the file's lock and
// one temporary copy beside the file. Writes are kept in memory and go to the file together: at
// the next turn of the application's event loop, on sync(), before another file is opened, when
// the application is about to quit and when its QCoreApplication object is destroyed; without
// an application object at once. Nothing is written from a static destructor.
//
// Each write takes the file's lock, reads the file as it is now, sets only the values this
// process changed on top of it and replaces the file whole; a file that cannot be written whole
// keeps its old contents, and the values stay pending until a later write succeeds. A file that
// cannot be parsed is never opened; one whose rewrite would drop its comments, or that is
// read-only, is read but never written. A lock that a living process holds is waited for only
// briefly: the write is then tried again later by itself. Until a file is opened, the values
// are kept in memory only.
class SettingsStore
{
public:
    static SettingsStore& instance();

    QString value(const QString& group, const QString& key);
    void setValue(const QString& group, const QString& key, const QString& value);

    bool open(const QString& path);
    QString fileName();
    QSettings::Status status();
    QString problem();
    bool inUse();
    void sync();

private:
    typedef IniCodec::Values Values;

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool readFile(const QString& path, Values* values);
    void removeStaleTemporaries();
    void followApplication();
    static void applicationEnds();
    void writeAtExit();
    void queueWrite();
    void queueRetry();
    void writeQueued();
    void retryWrite();
    void writePending(int lockWaitMilliseconds, bool retryLater = true);
    bool writeLocked();
    void refresh();
    void fail(QSettings::Status status, const QString& problem);
    void succeed();
    static QString fullKey(const QString& group, const QString& key);

    std::mutex m_mutex;
    QString m_path;
    // The file's values as last read or written, and this process's values not in it yet;
    // reads prefer the pending ones.
    Values m_values;
    Values m_pending;
    QSettings::Status m_status;
    QString m_problem;
    bool m_inUse;
    bool m_writeQueued;
    bool m_retryQueued;
    // The application whose end writes the pending values; null when none is followed.
    QCoreApplication* m_followed;
};
