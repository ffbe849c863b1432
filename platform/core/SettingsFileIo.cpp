// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "SettingsFileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one path.
const int MaxLinks = 40;

QString tooLarge(qint64 limit)
{
    return QStringLiteral("it is larger than the %1 MiB a settings file may have")
        .arg(limit / (1024 * 1024));
}

// A write past the process's file-size limit would end the process (SIGXFSZ) unless the
// signal is ignored: such a copy is not begun.
bool exceedsFileSizeLimit(qint64 size)
{
    struct rlimit limit;
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
           && rlim_t(size) > limit.rlim_cur;
}

QByteArray folderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

SettingsFileIo::ReadResult SettingsFileIo::read(const QString& path, qint64 limit,
                                                QByteArray* contents, QString* error)
{
    contents->clear();
    const QByteArray name = QFile::encodeName(path);
    // Without blocking: a link to a pipe is refused below instead of waiting for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Missing;
        *error = systemError(QStringLiteral("it cannot be read"), errno);
        return Unreadable;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *error = notAFile(name);
        return Unreadable;
    }
    // Refused before a byte is read, so that a huge file costs no memory.
    if (info.st_size > limit) {
        ::close(fd);
        *error = tooLarge(limit);
        return TooLarge;
    }
    // One byte more than the file has: a read that fills it means the file grew meanwhile.
    QByteArray data(int(info.st_size) + 1, Qt::Uninitialized);
    qint64 done = 0;
    int failure = 0;
    for (;;) {
        if (done == data.size()) {
            if (done > limit)
                break;
            data.resize(int(qMin<qint64>(qint64(data.size()) * 2, limit + 1)));
        }
        const qint64 wanted = data.size() - done;
        const ssize_t got = ::read(fd, data.data() + done, size_t(wanted));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failure = errno;
            break;
        }
        done += got;
        // A regular file reads short only at its end.
        if (got < wanted)
            break;
    }
    ::close(fd);
    if (failure != 0) {
        *error = systemError(QStringLiteral("it cannot be read"), failure);
        return Unreadable;
    }
    if (done > limit) {
        *error = tooLarge(limit);
        return TooLarge;
    }
    data.truncate(int(done));
    *contents = data;
    return Read;
}

bool SettingsFileIo::write(const QString& path, const QByteArray& contents, QString* error)
{
    QByteArray target;
    int mode = -1;
    if (!resolveTarget(QFile::encodeName(QFileInfo(path).absoluteFilePath()), &target, &mode,
                       error))
        return false;
    if (mode >= 0 && ::access(target.constData(), W_OK) != 0
        && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        *error = QStringLiteral("it is read-only");
        return false;
    }
    if (exceedsFileSizeLimit(contents.size())) {
        *error = systemError(QStringLiteral("it cannot be written"), EFBIG);
        return false;
    }
    QByteArray temporary;
    int fd = createTemporary(target, mode, &temporary);
    if (fd < 0 && errno == ENOENT && QDir().mkpath(QFile::decodeName(folderOf(target))))
        fd = createTemporary(target, mode, &temporary);
    if (fd < 0) {
        *error = systemError(QStringLiteral("it cannot be written"), errno);
        return false;
    }
    QString failure;
    if (!writeCopy(fd, contents, mode))
        failure = errno != 0 ? systemError(QStringLiteral("it cannot be written"), errno)
                             : QStringLiteral("it cannot be written whole: the disk kept fewer "
                                              "bytes than were written");
    if (::close(fd) != 0 && failure.isEmpty())
        failure = systemError(QStringLiteral("it cannot be written"), errno);
    // Only a copy that holds every byte takes the file's place.
    if (failure.isEmpty() && ::rename(temporary.constData(), target.constData()) != 0)
        failure = systemError(QStringLiteral("it cannot be replaced"), errno);
    if (!failure.isEmpty()) {
        ::unlink(temporary.constData());
        *error = failure;
        return false;
    }
    syncFolder(target);
    return true;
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

// The file that a write replaces: the path itself, or the end of its chain of links. mode is
// the permission bits of an existing file, -1 for a new one. Anything but a file is refused.
bool SettingsFileIo::resolveTarget(const QByteArray& path, QByteArray* target, int* mode,
                                   QString* error)
{
    QByteArray current = path;
    for (int links = 0; links <= MaxLinks; ++links) {
        struct stat info;
        if (::lstat(current.constData(), &info) != 0) {
            if (errno != ENOENT) {
                *error = systemError(QStringLiteral("it cannot be written"), errno);
                return false;
            }
            // A new file, or a link to one that does not exist yet: the link's target is made.
            *target = current;
            *mode = -1;
            return true;
        }
        if (S_ISREG(info.st_mode)) {
            *target = current;
            *mode = int(info.st_mode & 07777);
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            *error = notAFile(path);
            return false;
        }
        char link[PATH_MAX];
        const ssize_t length = ::readlink(current.constData(), link, sizeof link);
        if (length <= 0 || size_t(length) >= sizeof link) {
            *error = systemError(QStringLiteral("its link cannot be read"), errno);
            return false;
        }
        const QByteArray next(link, int(length));
        current = next.startsWith('/') ? next : folderOf(current) + '/' + next;
    }
    *error = QStringLiteral("it is a link in a chain of links that does not end");
    return false;
}

// "<file>.XXXXXX" beside the file, with the file's permissions (a new file: those the umask
// gives). The six letters and digits hold an upper-case letter, as removeStaleTemporaries()
// expects.
int SettingsFileIo::createTemporary(const QByteArray& target, int mode, QByteArray* temporary)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const mode_t permissions = mode >= 0 ? mode_t(mode) : mode_t(0666);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(6, 'A');
        for (int index = 0; index < suffix.size(); ++index)
            suffix[index] = letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        suffix[QRandomGenerator::global()->bounded(6)] =
            letters[QRandomGenerator::global()->bounded(26)];
        *temporary = target + '.' + suffix;
        const int fd = ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              permissions);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        done += written;
    }
    return true;
}

// The copy holds every byte when its size on disk says so; then it gets the file's permissions
// (the umask may have taken some) and is flushed. errno is 0 when only the size was wrong.
bool SettingsFileIo::writeCopy(int fd, const QByteArray& contents, int mode)
{
    if (!writeAll(fd, contents))
        return false;
    struct stat written;
    if (::fstat(fd, &written) != 0)
        return false;
    if (written.st_size != contents.size()) {
        errno = 0;
        return false;
    }
    if (mode >= 0 && int(written.st_mode & 07777) != mode && ::fchmod(fd, mode_t(mode)) != 0)
        return false;
    return ::fdatasync(fd) == 0;
}

// The rename reaches the disk with the folder.
void SettingsFileIo::syncFolder(const QByteArray& target)
{
    const int fd = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QString SettingsFileIo::systemError(const QString& what, int error)
{
    return QStringLiteral("%1 (%2)").arg(what, QString::fromLocal8Bit(std::strerror(error)));
}

QString SettingsFileIo::notAFile(const QByteArray& path)
{
    struct stat info;
    if (::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        return QStringLiteral("it is a link to something that is not a file");
    return QStringLiteral("it is not a file");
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
