// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QString>

// Reads and replaces a settings file whole. A read is bounded by the size limit of settings
// files and writes nothing. A write goes to a temporary file beside the file it replaces (for a
// symbolic link: beside the link's target, which gets the new contents while the link stays);
// every write call is checked and the copy's size on disk is compared with what was written (a
// full disk or a file-size limit cuts a write short, some file systems without an error), and
// only a whole copy replaces the file. The copy is flushed to the disk before it is put in
// place, and the folder after it: two flushes.
class SettingsFileIo
{
public:
    enum ReadResult { Read, Missing, TooLarge, Unreadable };

    static ReadResult read(const QString& path, qint64 limit, QByteArray* contents,
                           QString* error);
    static bool write(const QString& path, const QByteArray& contents, QString* error);
    // Removes the temporary files that an interrupted replacement of the file left beside it
    // ("<file>.XXXXXX", as this class and QSaveFile name them). Call it only while holding
    // the file's lock.
    static int removeStaleTemporaries(const QString& path);

private:
    static bool resolveTarget(const QByteArray& path, QByteArray* target, int* mode,
                              QString* error);
    static int createTemporary(const QByteArray& target, int mode, QByteArray* temporary);
    static bool writeAll(int fd, const QByteArray& contents);
    static bool writeCopy(int fd, const QByteArray& contents, int mode);
    static void syncFolder(const QByteArray& target);
    static QString systemError(const QString& what, int error);
    static QString notAFile(const QByteArray& path);
    static bool isTemporaryName(const QString& name, const QString& fileName);
};
