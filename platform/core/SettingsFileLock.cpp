// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "SettingsFileLock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int PollMilliseconds = 1;

} // namespace

SettingsFileLock::SettingsFileLock(const QString& settingsPath)
    : m_lockPath(QFile::encodeName(settingsPath + QStringLiteral(".lock")))
    , m_fd(-1)
{
}

SettingsFileLock::~SettingsFileLock()
{
    release();
}

SettingsFileLock::Result SettingsFileLock::acquire(int waitMilliseconds)
{
    if (m_fd >= 0)
        return Locked;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        switch (attempt()) {
        case Taken:
            return Locked;
        case Error:
            return Failed;
        case Vanished:
            continue;
        case Held:
            break;
        }
        if (waited.elapsed() >= waitMilliseconds) {
            m_error = QStringLiteral("it is in use by another program");
            return Busy;
        }
        QThread::msleep(PollMilliseconds);
    }
}

void SettingsFileLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so that nobody takes over a file that is about to go.
    ::unlink(m_lockPath.constData());
    ::close(m_fd);
    m_fd = -1;
}

bool SettingsFileLock::isLocked() const
{
    return m_fd >= 0;
}

QString SettingsFileLock::errorString() const
{
    return m_error;
}

SettingsFileLock::Attempt SettingsFileLock::attempt()
{
    const int fd = ::open(m_lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_error = QStringLiteral("its lock file cannot be created (%1)")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return Error;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Held;
        m_error = QStringLiteral("its lock file cannot be locked (%1)")
                      .arg(QString::fromLocal8Bit(std::strerror(error)));
        return Error;
    }
    // The previous holder may have removed the file between our open and our flock.
    struct stat opened;
    struct stat named;
    if (::fstat(fd, &opened) != 0 || ::stat(m_lockPath.constData(), &named) != 0
        || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
        ::close(fd);
        return Vanished;
    }
    m_fd = fd;
    writeOwner(opened.st_size);
    return Taken;
}

// The holder in the lock file's own format (process id, application, host), so that a
// QLockFile that waits for the file sees a living holder.
void SettingsFileLock::writeOwner(qint64 size)
{
    const QString application = QCoreApplication::instance()
                                    ? QCoreApplication::applicationName()
                                    : QString();
    // The host's name is asked once: it is in every lock file this process writes.
    static const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray owner = QByteArray::number(qint64(::getpid())) + '\n'
                             + application.toUtf8() + '\n' + host + '\n';
    // A stale lock taken over may still name its old holder.
    if (size > 0 && ::ftruncate(m_fd, 0) != 0)
        return;
    // Only a hint for other lock implementations: the flock is the lock.
    if (::pwrite(m_fd, owner.constData(), size_t(owner.size()), 0) < 0)
        return;
}
