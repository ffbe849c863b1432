// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "SettingsFileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SettingsFileIo::ReadResult SettingsFileIo::read(const QString& path, qint64 limit,
                                                QByteArray* contents, QString* error)
{
    contents->clear();
    const QFileInfo info(path);
    if (!info.exists())
        return Missing;
    if (!info.isFile()) {
        *error = QStringLiteral("it is not a file");
        return Unreadable;
    }
    // Refused before a byte is read, so that a huge file costs no memory.
    if (info.size() > limit) {
        *error = QStringLiteral("it is larger than the %1 MiB a settings file may have")
                     .arg(limit / (1024 * 1024));
        return TooLarge;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("it cannot be read (%1)").arg(file.errorString());
        return Unreadable;
    }
    // The file may have grown since it was measured.
    *contents = file.read(limit + 1);
    if (contents->size() > limit) {
        contents->clear();
        *error = QStringLiteral("it is larger than the %1 MiB a settings file may have")
                     .arg(limit / (1024 * 1024));
        return TooLarge;
    }
    if (file.error() != QFileDevice::NoError) {
        contents->clear();
        *error = QStringLiteral("it cannot be read (%1)").arg(file.errorString());
        return Unreadable;
    }
    return Read;
}

bool SettingsFileIo::write(const QString& path, const QByteArray& contents, QString* error)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable()) {
        *error = QStringLiteral("it is read-only");
        return false;
    }
    QDir().mkpath(info.absolutePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    QByteArray temporary;
    const int fd = createTemporary(target, &temporary);
    if (fd < 0) {
        *error = systemError(QStringLiteral("it cannot be written"));
        return false;
    }
    keepMode(fd, target);
    const bool whole = writeAll(fd, contents) && ::fsync(fd) == 0 && holds(fd, contents);
    const QString failure = systemError(QStringLiteral("it cannot be written"));
    const bool closed = ::close(fd) == 0;
    // Only a copy that holds every byte takes the file's place.
    if (!whole || !closed || ::rename(temporary.constData(), target.constData()) != 0) {
        *error = whole && closed ? systemError(QStringLiteral("it cannot be replaced")) : failure;
        ::unlink(temporary.constData());
        return false;
    }
    syncFolder(target);
    return true;
}

bool SettingsFileIo::writeScratch(const QString& path, const QByteArray& contents,
                                  QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = systemError(QStringLiteral("it cannot be written"));
        return false;
    }
    const bool whole = writeAll(fd, contents) && holds(fd, contents);
    if (!whole)
        *error = systemError(QStringLiteral("it cannot be written"));
    return ::close(fd) == 0 && whole;
}

int SettingsFileIo::removeStaleTemporaries(const QString& path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QString fileName = target.fileName();
    int removed = 0;
    const QStringList candidates = folder.entryList(
        QStringList() << fileName + QStringLiteral(".??????"), QDir::Files | QDir::Hidden);
    for (const QString& name : candidates) {
        const QFileInfo candidate(folder.filePath(name));
        if (!candidate.isSymLink() && isTemporaryName(name, fileName)
            && QFile::remove(candidate.filePath()))
            ++removed;
    }
    return removed;
}

// Six random letters and digits after the name. A temporary name has upper-case letters in
// all but a few cases; a suffix without any ("backup", "old123") is more likely the user's.
bool SettingsFileIo::isTemporaryName(const QString& name, const QString& fileName)
{
    const QString suffix = name.mid(fileName.size() + 1);
    if (suffix.size() != 6)
        return false;
    bool upper = false;
    for (const QChar c : suffix) {
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return false;
        upper = upper || c.isUpper();
    }
    return upper;
}

// "<file>.XXXXXX" beside the file, created with the permissions that the umask gives a new file.
// The six letters and digits hold an upper-case letter, as removeStaleTemporaries() expects.
int SettingsFileIo::createTemporary(const QByteArray& target, QByteArray* temporary)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(6, 'A');
        for (int index = 0; index < suffix.size(); ++index)
            suffix[index] = letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        suffix[QRandomGenerator::global()->bounded(6)] =
            letters[QRandomGenerator::global()->bounded(26)];
        *temporary = target + '.' + suffix;
        const int fd = ::open(temporary->constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void SettingsFileIo::keepMode(int fd, const QByteArray& target)
{
    struct stat existing;
    if (::stat(target.constData(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
}

// Every byte, however many calls it takes; a call that writes nothing is a failure too.
bool SettingsFileIo::writeAll(int fd, const QByteArray& contents)
{
    qint64 done = 0;
    while (done < contents.size()) {
        const ssize_t written = ::write(fd, contents.constData() + done,
                                        size_t(contents.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// The copy on disk is read back before it replaces anything.
bool SettingsFileIo::holds(int fd, const QByteArray& contents)
{
    struct stat written;
    if (::fstat(fd, &written) != 0 || written.st_size != contents.size())
        return false;
    QByteArray back(contents.size(), '\0');
    qint64 done = 0;
    while (done < back.size()) {
        const ssize_t read = ::pread(fd, back.data() + done, size_t(back.size() - done), done);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        done += read;
    }
    return back == contents;
}

void SettingsFileIo::syncFolder(const QByteArray& target)
{
    const QByteArray folder = QFile::encodeName(
        QFileInfo(QFile::decodeName(target)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QString SettingsFileIo::systemError(const QString& what)
{
    return QStringLiteral("%1 (%2)").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}
