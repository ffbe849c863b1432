// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "MmSandbox.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace {

// Runs a Python helper script as a child process and talks to it in single lines over its standard
// input and output, one answer to each command. start() waits for a "ready" line, points this
// process's system bus variable at the address in it and collects the ids of the helper's
// processes. run() needs that running child, and stop() ends it, puts the variable back and waits
// until the collected ids are gone. Failures leave their text in one shared string, so a later
// failure overwrites an earlier one.
const char* const kSystemBusVariable = "DBUS_SYSTEM_BUS_ADDRESS";
// Besides the start, stop() uses this limit for the child's exit and for the wait on its
// processes.
const int kStartTimeoutMs = 60000;
const int kMaxLine = 1 << 20;

} // namespace

// The body runs before the members are destroyed, so the processes are ended before m_dir removes
// the folder they work in.
MmSandbox::~MmSandbox()
{
    stop();
}

bool MmSandbox::start(const QString& busAddress)
{
    if (m_process)
        return fail(QStringLiteral("the sandbox is already started"));
    for (const char* file : {"/usr/sbin/ModemManager", "/usr/lib/polkit-1/polkitd",
                             "/usr/bin/python3", "/usr/bin/setpriv"}) {
        if (!QFile::exists(QString::fromLatin1(file)))
            return fail(QStringLiteral("%1 is missing (scripts/install-deps installs it)")
                            .arg(QString::fromLatin1(file)));
    }
    // setpriv replaces itself with python3, so the process id stays the same and the kill signal
    // set here reaches the script when its parent dies.
    QStringList arguments{QStringLiteral("--pdeathsig"), QStringLiteral("KILL"),
                          QStringLiteral("--"), QStringLiteral("/usr/bin/python3"),
                          QStringLiteral(MM_SANDBOX_SCRIPT)};
    if (!busAddress.isEmpty())
        arguments << QStringLiteral("--bus") << busAddress;
    if (!m_dir.isValid())
        return fail(QStringLiteral("cannot make a temporary folder"));
    // polkitd runs as a user of its own and must reach the bus socket in there.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                            | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                            | QFileDevice::ExeGroup);
    m_process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), m_dir.path());
    m_process->setProcessEnvironment(environment);
    // Standard output carries the answers alone; the script's error output goes straight to that
    // of the test.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral("/usr/bin/setpriv"), arguments);
    if (!m_process->waitForStarted(kStartTimeoutMs))
        return fail(QStringLiteral("cannot start the sandbox: ") + m_process->errorString());
    m_started << m_process->processId();
    const QString line = readLine(kStartTimeoutMs);
    if (!line.startsWith(QLatin1String("ready "))) {
        const QString why = line.isEmpty() ? QStringLiteral("no answer") : line;
        // stop() may set an error text of its own, so the reason for the failed start is stored
        // after it.
        stop();
        return fail(QStringLiteral("the sandbox did not start: ") + why);
    }
    // Skips the six characters of "ready ".
    m_address = line.mid(6);
    // Kept apart from the value, so that stop() can tell an unset variable from an empty one.
    m_hadSystemBus = qEnvironmentVariableIsSet(kSystemBusVariable);
    m_previousSystemBus = qgetenv(kSystemBusVariable);
    qputenv(kSystemBusVariable, m_address.toUtf8());
    m_busSet = true;
    QString pids;
    if (!run(QStringLiteral("pids"), &pids))
        return false;
    // The script's own id is already first in the list; these follow it.
    for (const QString& pid : pids.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        m_started << pid.toLongLong();
    return true;
}

bool MmSandbox::run(const QString& command, QString* answer, int timeoutMs)
{
    if (!m_process || m_process->state() != QProcess::Running)
        return fail(QStringLiteral("the sandbox does not run (%1)").arg(command));
    m_process->write(command.toUtf8() + '\n');
    const QString line = readLine(timeoutMs);
    if (line == QLatin1String("ok") || line.startsWith(QLatin1String("ok "))) {
        // "ok 12 13" gives "12 13". On failure the caller's string stays untouched.
        if (answer)
            *answer = line.mid(3);
        return true;
    }
    return fail(QStringLiteral("%1: %2").arg(command,
                                             line.isEmpty() ? QStringLiteral("no answer") : line));
}

bool MmSandbox::stop()
{
    if (!m_process)
        return true;
    if (m_process->state() == QProcess::Running) {
        m_process->write("quit\n");
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(kStartTimeoutMs)) {
            m_process->kill();
            m_process->waitForFinished(kStartTimeoutMs);
        }
    }
    delete m_process;
    m_process = nullptr;
    if (m_busSet) {
        if (m_hadSystemBus)
            qputenv(kSystemBusVariable, m_previousSystemBus);
        else
            qunsetenv(kSystemBusVariable);
        m_busSet = false;
    }
    // The sandbox's children die with it; wait until the kernel has taken them.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    for (qint64 pid : std::as_const(m_started)) {
        while (processRuns(pid) && !deadline.hasExpired())
            QThread::msleep(10);
    }
    for (qint64 pid : std::as_const(m_started)) {
        if (processRuns(pid))
            return fail(QStringLiteral("process %1 of the sandbox still runs").arg(pid));
    }
    return true;
}

QString MmSandbox::address() const
{
    return m_address;
}

QString MmSandbox::folder() const
{
    return m_dir.path();
}

QString MmSandbox::errorString() const
{
    return m_errorString;
}

QList<qint64> MmSandbox::processIds() const
{
    return m_started;
}

QString MmSandbox::stateName(int state)
{
    static const char* const names[] = {"failed",   "unknown",    "initializing", "locked",
                                        "disabled", "disabling",  "enabling",     "enabled",
                                        "searching", "registered", "disconnecting",
                                        "connecting", "connected"};
    // The numbers start at -1, hence the shift by one: -1 is "failed", 3 is "disabled", 11 is
    // "connected". Others come back as digits.
    if (state < -1 || state > 11)
        return QString::number(state);
    return QString::fromLatin1(names[state + 1]);
}

bool MmSandbox::processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.read(4096);
    // The line reads "id (name) state ...", and the name may itself hold spaces or brackets, so
    // the last bracket counts. The state letter stands two characters after it. Empty text gives
    // -1 here and counts as gone.
    const int close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) != "Z";
}

bool MmSandbox::fail(const QString& text)
{
    m_errorString = text;
    return false;
}

QString MmSandbox::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // A complete line that is already buffered is taken even if the process has ended since. The
    // empty string stands for no answer: process ended, time up or too much text without a line
    // end.
    while (!m_process->canReadLine()) {
        if (m_process->state() != QProcess::Running || deadline.hasExpired()
                || m_process->bytesAvailable() > kMaxLine)
            return QString();
        m_process->waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
    }
    return QString::fromUtf8(m_process->readLine(kMaxLine)).trimmed();
}
