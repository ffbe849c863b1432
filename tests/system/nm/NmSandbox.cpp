// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmSandbox.h"

#include "PrivateBus.h"

#include <QAtomicInt>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Limits the wait for the launch, for startup and for one nmcli call, each on its own.
const int kStartTimeoutMs = 20000;
// Applies to each wait separately: for the end after the first signal, for the end after SIGKILL,
// and for the name to leave the bus.
const int kStopTimeoutMs = 15000;
const int kPollMs = 20;
const char* const kStateFolder = "/var/lib/NetworkManager";
// Read besides the configured keyfile folder; hidden so that only the test's connections exist.
const char* const kVendorConnections = "/usr/lib/NetworkManager/system-connections";

// dns=none and rc-manager=unmanaged keep it off /etc/resolv.conf, hostname-mode=none off the
// host name; root's calls need no polkit.
const char* const kConfig =
    "[main]\n"
    "plugins=keyfile\n"
    "no-auto-default=*\n"
    "dns=none\n"
    "rc-manager=unmanaged\n"
    "hostname-mode=none\n"
    "auth-polkit=false\n"
    "\n"
    "[keyfile]\n"
    "path=%1\n"
    "\n"
    "[connectivity]\n"
    "enabled=false\n"
    "\n"
    "[logging]\n"
    "level=INFO\n";

QString nextConnectionName()
{
    // Qt keeps bus connections by name for the whole process, so two sandboxes with one name would
    // share a connection, and the first destroyed would close it for both.
    static QAtomicInt counter;
    return QStringLiteral("connectmgr-nm-sandbox-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString quoted(const QString& path)
{
    QString text = path;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    text.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The folder of the bus's socket, which its daemon's configuration names too.
QString busFolder(const QString& address)
{
    // For "unix:path=/tmp/x/bus,guid=1" the first cut leaves "/tmp/x/bus,guid=1", the second
    // "/tmp/x/bus", and the folder is "/tmp/x". An address without "path=" gives an empty string.
    const QString path = address.section(QLatin1String("path="), 1).section(QLatin1Char(','), 0, 0);
    return path.isEmpty() ? QString() : QFileInfo(path).path();
}

} // namespace

// The bus is only created here; prepare() starts it, and until then busAddress() is empty.
NmSandbox::NmSandbox()
    : m_ownBus(new PrivateBus)
    , m_connectionName(nextConnectionName())
{
}

// With a bus given, m_ownBus stays null, and prepare() connects to this address without starting a
// bus.
NmSandbox::NmSandbox(const QString& busAddress)
    : m_busAddress(busAddress)
    , m_connectionName(nextConnectionName())
{
}

NmSandbox::~NmSandbox()
{
    // The order matters: NetworkManager and this connection are ended while the bus still runs,
    // and the bus goes last.
    endNetworkManager(SIGKILL);
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_ownBus.reset();
}

QString NmSandbox::serviceName()
{
    return QStringLiteral("org.freedesktop.NetworkManager");
}

bool NmSandbox::start(bool readOnlyKeyfiles)
{
    if (isRunning())
        return fail(QStringLiteral("NetworkManager is already running in this sandbox"));
    // Does its work only once, so a start after stop() finds the same folders, keyfiles and bus.
    if (!prepare())
        return false;
    m_process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // libdbus and GDBus take the system bus from this variable, which leads NetworkManager to the
    // sandbox's bus instead of the machine's.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_busAddress);
    m_process->setProcessEnvironment(environment);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output of earlier starts, so log() covers all runs of this sandbox. The
    // merged channels bring the error output of the shell and its mounts into it as well.
    m_process->setStandardOutputFile(m_dir.filePath(QStringLiteral("NetworkManager.log")),
                                     QIODevice::Append);
    // setpriv makes the kernel end it with the test; unshare gives it its namespaces and the
    // shell then becomes NetworkManager, so the process id is NetworkManager's.
    m_process->start(QStringLiteral("setpriv"),
                     {QStringLiteral("--pdeathsig"), QStringLiteral("KILL"), QStringLiteral("--"),
                      QStringLiteral("unshare"), QStringLiteral("--net"), QStringLiteral("--mount"),
                      QStringLiteral("--propagation"), QStringLiteral("private"),
                      QStringLiteral("--"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                      launchScript(readOnlyKeyfiles)});
    if (!m_process->waitForStarted(kStartTimeoutMs)) {
        fail(QStringLiteral("cannot start setpriv/unshare: ") + m_process->errorString());
        delete m_process;
        m_process = nullptr;
        return false;
    }
    m_pid = m_process->processId();
    // Recorded at once, so the process is in the footprint even if startup fails;
    // waitUntilStarted() adds it again later.
    m_footprint.addProcess(m_pid);
    if (waitUntilStarted())
        return true;
    // Copied before fail() replaces m_errorString. The log is read after the process has ended, so
    // its last lines are in the message, cut to the final 4000 characters.
    const QString reason = m_errorString;
    endNetworkManager(SIGKILL);
    return fail(reason + QStringLiteral("\n--- NetworkManager's log ---\n") + log().right(4000));
}

bool NmSandbox::stop()
{
    if (!isRunning())
        return fail(QStringLiteral("NetworkManager is not running in this sandbox"));
    QDBusConnectionInterface* daemon = connection().interface();
    endNetworkManager(SIGTERM);
    const QDeadlineTimer deadline(kStopTimeoutMs);
    // The process has ended by now, but the bus drops the name only when it notices the closed
    // connection. Waiting for that keeps the old owner from being seen after stop() returns.
    while (daemon && daemon->isServiceRegistered(serviceName()).value()) {
        if (deadline.hasExpired())
            return fail(QStringLiteral("NetworkManager's name stayed on the bus"));
        QThread::msleep(kPollMs);
    }
    return true;
}

bool NmSandbox::isRunning() const
{
    // QProcess notices an end only in its wait functions or the event loop, so a loop that calls
    // this must do one of them in between.
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 NmSandbox::pid() const
{
    return isRunning() ? m_pid : 0;
}

QString NmSandbox::busAddress() const
{
    return m_busAddress;
}

// Null when the sandbox was made for a given bus; otherwise the sandbox keeps ownership.
PrivateBus* NmSandbox::ownBus() const
{
    return m_ownBus.get();
}

QDBusConnection NmSandbox::connection() const
{
    // Only looks up the connection by name; it is not connected until prepare() has succeeded.
    return QDBusConnection(m_connectionName);
}

QString NmSandbox::keyfileFolder() const
{
    return m_dir.filePath(QStringLiteral("system-connections"));
}

bool NmSandbox::writeKeyfile(const QString& name, const QByteArray& text)
{
    // Lets a test write keyfiles before the first start(). A running NetworkManager is not told of
    // the new one; it needs a reload.
    if (!prepare())
        return false;
    const QString path = QDir(keyfileFolder()).filePath(name);
    // NetworkManager ignores keyfiles that others than root can read, so the mode must be 0600.
    if (!writeFile(path, text) || ::chmod(QFile::encodeName(path).constData(), 0600) != 0)
        return fail(QStringLiteral("cannot write the keyfile %1").arg(path));
    return true;
}

QByteArray NmSandbox::readKeyfile(const QString& name) const
{
    QFile file(QDir(keyfileFolder()).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // Reads at most 1 MiB. A keyfile that cannot be opened gives an empty array, like an empty
    // one.
    return file.read(1 << 20);
}

bool NmSandbox::clearConnections()
{
    QDir folder(keyfileFolder());
    // Hidden names are listed too, so that dot files do not stay behind.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (!folder.remove(name))
            return fail(QStringLiteral("cannot remove the keyfile %1").arg(name));
    }
    // Removing the files does not drop the connections already loaded; the reload does, so
    // NetworkManager has to be running.
    return nmcli({QStringLiteral("connection"), QStringLiteral("reload")});
}

bool NmSandbox::nmcli(const QStringList& arguments, QString* output)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_busAddress);
    // Keeps nmcli's output untranslated, so tests can compare it on any machine.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("nmcli"), arguments);
    const bool finished = process.waitForFinished(kStartTimeoutMs);
    if (!finished)
        process.kill();
    // Collects a process killed just above; returns at once when it has already finished.
    process.waitForFinished(kStopTimeoutMs);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Filled in before the result is judged, so the caller gets the output of a failed call as
    // well.
    if (output)
        *output = out;
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    return fail(QStringLiteral("nmcli %1 failed (%2): %3")
                    .arg(arguments.join(QLatin1Char(' ')), process.errorString(), err + out));
}

QString NmSandbox::errorString() const
{
    // Holds the last failure; a later success does not clear it.
    return m_errorString;
}

QString NmSandbox::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("NetworkManager.log")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

const SandboxFootprint& NmSandbox::footprint() const
{
    return m_footprint;
}

// The bus and the folders, once: the keyfiles outlive a restart of NetworkManager.
bool NmSandbox::prepare()
{
    if (m_prepared)
        return true;
    // Checked before anything is created, so a run without root leaves nothing behind.
    if (::geteuid() != 0)
        return fail(QStringLiteral("the NetworkManager sandbox needs root: it mounts in a mount "
                                   "namespace of its own and NetworkManager runs as root"));
    // The launch script mounts a tmpfs on this folder, and a mount needs an existing directory.
    if (!QFileInfo(QString::fromLatin1(kStateFolder)).isDir())
        return fail(QStringLiteral("%1 is missing: is the package network-manager installed?")
                        .arg(QString::fromLatin1(kStateFolder)));
    if (!m_dir.isValid())
        return fail(QStringLiteral("cannot make a temporary folder: ") + m_dir.errorString());
    m_footprint.addPath(m_dir.path());
    QDir dir(m_dir.path());
    if (!dir.mkpath(QStringLiteral("system-connections")) || !dir.mkpath(QStringLiteral("conf.d"))
            || !writeFile(dir.filePath(QStringLiteral("NetworkManager.conf")),
                          QString::fromLatin1(kConfig).arg(keyfileFolder()).toUtf8()))
        return fail(QStringLiteral("cannot write NetworkManager's configuration in ")
                    + m_dir.path());
    if (m_ownBus) {
        if (!m_ownBus->start())
            return fail(QStringLiteral("cannot start the private bus: ")
                        + m_ownBus->errorString());
        m_busAddress = m_ownBus->address();
        // Must follow start(), since the folder comes from the address the bus then has.
        m_footprint.addProcessesNaming(busFolder(m_busAddress));
        m_footprint.addPath(busFolder(m_busAddress));
    }
    // Registers the connection under the name that connection() looks up later.
    const QDBusConnection bus = QDBusConnection::connectToBus(m_busAddress, m_connectionName);
    if (!bus.isConnected())
        return fail(QStringLiteral("cannot connect to the bus %1: %2")
                        .arg(m_busAddress, bus.lastError().message()));
    // Set last, so after any failure the next call goes through all the steps again.
    m_prepared = true;
    return true;
}

bool NmSandbox::writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // write() may only fill the buffer; flush() brings out a failure such as a full disk.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size()
        && file.flush();
}

// Runs inside the new namespaces. The machine's /run (its bus socket among it) and vendor
// connections are hidden under empty tmpfs; the sysfs mounted anew shows the namespace's own
// interfaces. The bus activates nothing, so no dispatcher script of the machine runs.
QString NmSandbox::launchScript(bool readOnlyKeyfiles) const
{
    const QString folder = quoted(keyfileFolder());
    const QString conf = quoted(m_dir.filePath(QStringLiteral("NetworkManager.conf")));
    const QString confDir = quoted(m_dir.filePath(QStringLiteral("conf.d")));
    // With "set -e" a failed mount ends the shell before NetworkManager starts, which
    // waitUntilStarted() reports as an early end.
    QString script = QStringLiteral(
        "set -e\n"
        "mount -t tmpfs -o mode=0755 connectmgr-run /run\n"
        "mount -t tmpfs -o mode=0700 connectmgr-state %1\n"
        "mount -t sysfs connectmgr-sys /sys\n"
        "if [ -d %2 ]; then mount -t tmpfs -o mode=0755 connectmgr-vendor %2; fi\n")
        .arg(QString::fromLatin1(kStateFolder), QString::fromLatin1(kVendorConnections));
    // A bind mount does not take the read-only flag in the same step, so the folder is first bound
    // onto itself and then remounted. This holds only in the new mount namespace: the test can
    // still write there.
    if (readOnlyKeyfiles)
        script += QStringLiteral("mount --bind %1 %1\nmount -o remount,bind,ro %1\n").arg(folder);
    // Both configuration folders are the sandbox's own conf.d, so drop-in files of the machine are
    // not read.
    script += QStringLiteral("exec NetworkManager --no-daemon --debug --config=%1 "
                             "--config-dir=%2 --system-config-dir=%2\n").arg(conf, confDir);
    return script;
}

// It owns its name early and loads its connections before startup ends.
bool NmSandbox::waitUntilStarted()
{
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!startupDone()) {
        if (!isRunning())
            return fail(QStringLiteral("NetworkManager ended while starting (exit code %1)")
                            .arg(m_process->exitCode()));
        if (deadline.hasExpired())
            return fail(QStringLiteral("NetworkManager did not finish starting in %1 s")
                            .arg(kStartTimeoutMs / 1000));
        // Serves as the pause between two tries and lets QProcess notice an early end, which
        // isRunning() then shows.
        m_process->waitForFinished(kPollMs);
    }
    m_footprint.addProcess(m_pid);   // now with its namespaces
    return true;
}

// Asked of the name's owner only when that is the process started here. Its connections are
// loaded once its settings answer ("Startup" stays true in a namespace without devices).
bool NmSandbox::startupDone()
{
    QDBusConnectionInterface* daemon = connection().interface();
    // A name without an owner gives an error reply whose value is 0, which never equals the
    // running process's id. The ids are comparable because unshare makes no pid namespace.
    if (!daemon || daemon->servicePid(serviceName()).value() != uint(m_pid))
        return false;
    QDBusMessage list = QDBusMessage::createMethodCall(
        serviceName(), QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
        QStringLiteral("org.freedesktop.NetworkManager.Settings"),
        QStringLiteral("ListConnections"));
    QDBusMessage active = QDBusMessage::createMethodCall(
        serviceName(), QStringLiteral("/org/freedesktop/NetworkManager"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // The service name is also the name of the interface that holds the property.
    active.setArguments({serviceName(), QStringLiteral("ActiveConnections")});
    for (const QDBusMessage& call : {list, active}) {
        // Each call may block for a second, so one try can pass the deadline of waitUntilStarted()
        // by about two.
        if (connection().call(call, QDBus::Block, 1000).type() != QDBusMessage::ReplyMessage)
            return false;
    }
    return true;
}

void NmSandbox::endNetworkManager(int signal)
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        // kill() with 0 would signal the test's own process group.
        if (m_pid > 0)
            ::kill(pid_t(m_pid), signal);
        // A process that ignores the signal for 15 s is killed, so this can take up to 30 s.
        if (!m_process->waitForFinished(kStopTimeoutMs)) {
            ::kill(pid_t(m_pid), SIGKILL);
            m_process->waitForFinished(kStopTimeoutMs);
        }
    }
    // Clearing the pointer and the id makes isRunning() false and allows a new start().
    delete m_process;
    m_process = nullptr;
    m_pid = 0;
}

// Returns false so that callers can record the reason and leave in one statement.
bool NmSandbox::fail(const QString& text)
{
    m_errorString = text;
    return false;
}
