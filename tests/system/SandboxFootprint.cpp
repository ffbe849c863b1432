// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "SandboxFootprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Reads /proc to record what a sandbox has running and later to see what remains of it.
// addProcessesNaming() finds processes by command line and hands them to addProcess(), which notes
// the start time and opens the namespaces. leftovers() compares those records with the present
// processes, namespaces, mounts and paths, and gives one readable line for each match.
const char* const kKinds[] = {"net", "mnt"};

// The fields of /proc/PID/stat after the command's name: state first, start time the 20th.
QList<QByteArray> statFields(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = status.read(4096);
    // The command's name is in parentheses and may itself contain spaces or ')', so the last ')'
    // ends it. In "12 (a b) S 1" that is index 7, and the fields start at index 9 with "S".
    const int close = text.lastIndexOf(')');
    return close > 0 ? text.mid(close + 2).split(' ') : QList<QByteArray>();
}

QByteArray startTime(qint64 pid)
{
    // value() gives an empty array when the list is too short, which addProcess() takes as a
    // process already gone.
    return statFields(pid).value(19);
}

// A zombie has ended; only its parent's bookkeeping is left.
bool isAlive(qint64 pid, const QByteArray& started)
{
    const QList<QByteArray> fields = statFields(pid);
    return fields.size() > 19 && fields.at(0) != "Z" && fields.at(19) == started;
}

QStringList processIds()
{
    QStringList ids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        // /proc also has folders that are not processes; only names that are numbers count.
        entry.toLongLong(&number);
        if (number)
            ids.append(entry);
    }
    return ids;
}

} // namespace

void SandboxFootprint::addProcess(qint64 pid)
{
    if (pid <= 0)
        return;
    const QByteArray started = startTime(pid);
    if (started.isEmpty())
        return;
    m_processes.insert(pid, started);
    const QString id = QString::number(pid);
    for (const char* kind : kKinds) {
        const QString path = QStringLiteral("/proc/%1/ns/%2").arg(id, QLatin1String(kind));
        const QString theirs = namespaceOf(id, kind);
        // An empty name means the link could not be read. A namespace shared with this process
        // would be reported as left over, since the test is still in it.
        if (theirs.isEmpty() || theirs == namespaceOf(QStringLiteral("self"), kind)
                || m_namespaces.contains(theirs))
            continue;
        // O_CLOEXEC keeps programs started later from inheriting the descriptor and holding the
        // namespace open.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        // Still the same process, so the descriptor holds the namespace just named.
        if (fd < 0 || !isAlive(pid, started) || namespaceOf(id, kind) != theirs) {
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        // The descriptor is closed when the last copy of the footprint goes; a plain int would be
        // closed once per copy.
        m_held.push_back(std::shared_ptr<int>(new int(fd), [](int* held) {
            ::close(*held);
            delete held;
        }));
        m_namespaces.insert(theirs);
    }
}

void SandboxFootprint::addProcessesNaming(const QString& text)
{
    // Each command line contains the empty text, so it would record every readable process.
    if (text.isEmpty())
        return;
    for (const QString& pid : processIds()) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (commandLine.open(QIODevice::ReadOnly)
                && QString::fromUtf8(commandLine.read(65536)).contains(text))
            addProcess(pid.toLongLong());
    }
}

void SandboxFootprint::addPath(const QString& path)
{
    // Made absolute because mountinfo lists absolute paths.
    if (!path.isEmpty())
        m_paths.append(QFileInfo(path).absoluteFilePath());
}

QStringList SandboxFootprint::leftovers() const
{
    QStringList left = processesLeft() + namespacesLeft() + mountsLeft();
    for (const QString& path : m_paths) {
        if (QFileInfo::exists(path))
            left.append(QStringLiteral("the path %1").arg(path));
    }
    return left;
}

bool SandboxFootprint::isEmpty() const
{
    // Namespaces need no check: they are recorded only after their process.
    return m_processes.isEmpty() && m_paths.isEmpty();
}

QString SandboxFootprint::namespaceOf(const QString& pid, const char* kind)
{
    // symLinkTarget() treats the link's text as a relative path and puts the folder in front; the
    // part after the last '/' is the bare name, such as "net:[4026532281]".
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/ns/%2").arg(pid, QLatin1String(kind)))
        .section(QLatin1Char('/'), -1);
}

QStringList SandboxFootprint::processesLeft() const
{
    QStringList left;
    for (auto it = m_processes.cbegin(); it != m_processes.cend(); ++it) {
        if (isAlive(it.key(), it.value()))
            left.append(QStringLiteral("the process %1").arg(it.key()));
    }
    return left;
}

// A namespace lives on while any process is in it (or a mount holds it, which mountsLeft sees);
// the descriptors held make sure that a process found there is in ours.
QStringList SandboxFootprint::namespacesLeft() const
{
    QStringList left;
    if (m_namespaces.isEmpty())
        return left;
    // Holding a descriptor does not put this process into the namespace, so the footprint does not
    // report itself.
    for (const QString& pid : processIds()) {
        for (const char* kind : kKinds) {
            const QString name = namespaceOf(pid, kind);
            if (m_namespaces.contains(name))
                left.append(QStringLiteral("the namespace %1 (process %2)").arg(name, pid));
        }
    }
    return left;
}

QStringList SandboxFootprint::mountsLeft() const
{
    QStringList left;
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    // Reported as a leftover, so that a check that could not be made does not pass as success.
    if (!mounts.open(QIODevice::ReadOnly))
        return {QStringLiteral("/proc/self/mountinfo cannot be read")};
    const QStringList lines = QString::fromUtf8(mounts.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        bool ours = false;
        for (const QString& path : m_paths)
            ours = ours || line.contains(path);
        // A namespace kept by a bind mount shows its name in the mount's line.
        for (const QString& name : m_namespaces)
            ours = ours || line.contains(name);
        if (ours)
            left.append(QStringLiteral("the mount %1").arg(line));
    }
    return left;
}
