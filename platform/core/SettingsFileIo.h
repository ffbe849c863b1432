// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QString>

// Reads and replaces a settings file whole. A read is bounded by the size limit of settings
// files. A write goes to a temporary file beside the target; every write call is checked (a
// full disk or a file-size limit cuts a write short without an error), the copy is flushed to
// the disk and read back, and only a copy that holds every byte replaces the file.
class SettingsFileIo
{
public:
    enum ReadResult { Read, Missing, TooLarge, Unreadable };

    static ReadResult read(const QString& path, qint64 limit, QByteArray* contents,
                           QString* error);
    static bool write(const QString& path, const QByteArray& contents, QString* error);
    // A file of a private folder that nothing else reads: written whole and checked, but not
    // flushed to the disk nor put in place through a copy.
    static bool writeScratch(const QString& path, const QByteArray& contents, QString* error);
    // Removes the temporary files that an interrupted replacement of the file left beside it
    // ("<file>.XXXXXX", as this class and QSaveFile name them). Call it only while holding
    // the file's lock.
    static int removeStaleTemporaries(const QString& path);

private:
    static int createTemporary(const QByteArray& target, QByteArray* temporary);
    static void keepMode(int fd, const QByteArray& target);
    static bool writeAll(int fd, const QByteArray& contents);
    static bool holds(int fd, const QByteArray& contents);
    static void syncFolder(const QByteArray& target);
    static QString systemError(const QString& what);
    static bool isTemporaryName(const QString& name, const QString& fileName);
};
