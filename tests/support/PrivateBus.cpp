// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PrivateBus.h"

#include <QAtomicInt>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <utility>

namespace {

// Runs dbus-daemon and dbusmock as child processes and steers code that opens the system bus to
// them through an environment variable. start() writes the configuration, launches the daemon,
// reads its address from standard output and connects; startMock() refuses to run while m_address
// is empty. Starting and stopping a mock both end in waitForOwner(), which watches the name change
// hands. Failures leave their text in m_errorString through fail(). The destructor goes backwards:
// connection, mocks, daemon, variable.
const char* const kSystemBusVariable = "DBUS_SYSTEM_BUS_ADDRESS";
const int kStartTimeoutMs = 15000;

// A bus of the session type that owns no service directories, so that nothing is ever
// activated on it: a name is there only while a mock of the test owns it.
const char* const kConfig =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <type>session</type>\n"
    "  <listen>unix:dir=%1</listen>\n"
    "  <auth>EXTERNAL</auth>\n"
    "  <policy context=\"default\">\n"
    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
    "    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

// Qt keeps connections in a table by name for the whole process, so each bus needs a name of its
// own: connectmgr-private-bus-0, then -1 and so on.
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("connectmgr-private-bus-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

PrivateBus::PrivateBus()
    : m_connectionName(nextConnectionName())
{
}

PrivateBus::~PrivateBus()
{
    // Takes the connection out of Qt's table while the daemon still runs; a name that was never
    // connected is ignored.
    QDBusConnection::disconnectFromBus(m_connectionName);
    for (QProcess* mock : std::as_const(m_mocks))
        endProcess(mock);
    m_mocks.clear();
    endProcess(m_daemon);
    m_daemon = nullptr;
    if (m_address.isEmpty())
        return;
    if (m_hadSystemBus)
        qputenv(kSystemBusVariable, m_previousSystemBus);
    else
        qunsetenv(kSystemBusVariable);
}

bool PrivateBus::start()
{
    // m_daemon stays set when a step after the launch fails, so such an object cannot be started a
    // second time.
    if (m_daemon)
        return fail(QStringLiteral("the bus is already started"));
    if (!m_dir.isValid() || !writeConfig())
        return fail(QStringLiteral("cannot write the bus configuration in a temporary folder"));
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    // --nofork keeps the daemon in the child process itself, so killing the QProcess ends it;
    // --print-address writes the line that readAddress() waits for.
    m_daemon = launch(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
    if (!m_daemon || !readAddress(m_daemon))
        return false;
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, m_connectionName);
    if (!bus.isConnected())
        return fail(QStringLiteral("cannot connect to the bus: ") + bus.lastError().message());
    // Saved before the variable is overwritten. The flag tells a variable that was set to nothing
    // from one that was not set, which the saved value's isEmpty() could not.
    m_hadSystemBus = qEnvironmentVariableIsSet(kSystemBusVariable);
    m_previousSystemBus = qgetenv(kSystemBusVariable);
    qputenv(kSystemBusVariable, m_address.toUtf8());
    return true;
}

QString PrivateBus::address() const
{
    return m_address;
}

QString PrivateBus::errorString() const
{
    return m_errorString;
}

bool PrivateBus::startMock(const QString& templatePath, const QString& busName,
                           const QString& parametersJson)
{
    if (m_address.isEmpty())
        return fail(QStringLiteral("the bus is not started"));
    if (m_mocks.contains(busName))
        return fail(QStringLiteral("a mock for %1 is already running").arg(busName));
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"),
                          QStringLiteral("--system"), QStringLiteral("--template"), templatePath};
    if (!parametersJson.isEmpty())
        arguments << QStringLiteral("--parameters") << parametersJson;
    QProcess* mock = launch(QStringLiteral("/usr/bin/python3"), arguments);
    if (!mock)
        return false;
    // Listed before the wait, whose event loop may run other code: a second startMock() for the
    // same name is then refused.
    m_mocks.insert(busName, mock);
    if (waitForOwner(busName, true, mock))
        return true;
    // A failed start leaves neither entry nor process, so the name can be tried again.
    m_mocks.remove(busName);
    endProcess(mock);
    return false;
}

bool PrivateBus::stopMock(const QString& busName)
{
    // take() gives a null pointer for an unknown name. A known one leaves the map here, even if
    // the wait below then fails.
    QProcess* mock = m_mocks.take(busName);
    if (!mock)
        return fail(QStringLiteral("no mock of ours owns %1").arg(busName));
    endProcess(mock);
    // The bus drops the name when it notices the closed socket, which may be a little after the
    // process has ended.
    return waitForOwner(busName, false, nullptr);
}

QDBusConnection PrivateBus::connection() const
{
    // Refers by name to the connection start() opened; before that the result is not connected and
    // has no interface, which waitForOwner() checks.
    return QDBusConnection(m_connectionName);
}

bool PrivateBus::writeConfig()
{
    QFile file(m_dir.filePath(QStringLiteral("bus.conf")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The %1 in the listen element becomes the temporary folder, where the daemon makes its
    // socket.
    const QByteArray text = QString::fromLatin1(kConfig).arg(m_dir.path()).toUtf8();
    return file.write(text) == text.size();
}

bool PrivateBus::readAddress(QProcess* daemon)
{
    // Output may arrive in pieces, so one waitForReadyRead() need not bring a whole line. All
    // rounds share this deadline: 15000 ms bounds the whole wait, not each round.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!daemon->canReadLine()) {
        if (daemon->state() != QProcess::Running || deadline.hasExpired()
                || !daemon->waitForReadyRead(int(deadline.remainingTime())))
            return fail(QStringLiteral("dbus-daemon printed no address"));
    }
    // readLine() keeps the newline and trimmed() drops it, so a bare newline ends up as the empty
    // address refused below.
    m_address = QString::fromUtf8(daemon->readLine()).trimmed();
    if (m_address.isEmpty())
        return fail(QStringLiteral("dbus-daemon printed an empty address"));
    return true;
}

// Every process goes through setpriv, which asks the kernel to kill it when the thread that
// started it ends: a crashed or killed test leaves nothing behind.
QProcess* PrivateBus::launch(const QString& program, const QStringList& arguments)
{
    auto* process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Still empty when the daemon itself is launched; the mocks, launched later, find the bus
    // through it.
    if (!m_address.isEmpty())
        environment.insert(QString::fromLatin1(kSystemBusVariable), m_address);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Only the daemon's output is read; a mock's would pile up unread.
    if (program != QLatin1String("dbus-daemon"))
        process->setStandardOutputFile(QProcess::nullDevice());
    process->start(QStringLiteral("setpriv"),
                   QStringList{QStringLiteral("--pdeathsig"), QStringLiteral("KILL"),
                               QStringLiteral("--"), program} + arguments);
    // This proves only that setpriv started. If setpriv cannot run the program, it exits, and
    // readAddress() or waitForOwner() notices that. The caller owns the process returned and ends
    // it with endProcess().
    if (process->waitForStarted(kStartTimeoutMs))
        return process;
    fail(QStringLiteral("cannot start %1: %2").arg(program, process->errorString()));
    delete process;
    return nullptr;
}

// Three events quit the loop: the name changes owner, the watched process ends, or the time runs
// out. None of them is trusted as the answer; after each one the bus is asked again, and the
// checks in the loop find out what happened.
bool PrivateBus::waitForOwner(const QString& busName, bool owned, QProcess* watched)
{
    QDBusConnection bus = connection();
    QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon)
        return fail(QStringLiteral("no connection to the bus"));
    // The watcher is in place before the first look, so no change falls in between.
    QDBusServiceWatcher watcher(busName, bus,
                                owned ? QDBusServiceWatcher::WatchForRegistration
                                      : QDBusServiceWatcher::WatchForUnregistration);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceOwnerChanged, &loop,
                     &QEventLoop::quit);
    if (watched) {
        QObject::connect(watched, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                         &loop, &QEventLoop::quit);
    }
    timeout.start(kStartTimeoutMs);
    while (daemon->isServiceRegistered(busName).value() != owned) {
        // A single-shot timer turns inactive when it fires, so this means the time is up.
        if (!timeout.isActive())
            return fail(QStringLiteral("%1 did not %2 the bus in time")
                            .arg(busName, owned ? QStringLiteral("join") : QStringLiteral("leave")));
        if (watched && watched->state() != QProcess::Running)
            return fail(QStringLiteral("the mock for %1 ended (exit code %2) before owning it")
                            .arg(busName).arg(watched->exitCode()));
        loop.exec();
    }
    return true;
}

void PrivateBus::endProcess(QProcess* process)
{
    if (!process)
        return;
    // setpriv replaces itself with the program it runs, so the kill reaches the daemon or mock
    // directly.
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(kStartTimeoutMs);
    }
    delete process;
}

// Returns false so that callers can record the reason and give up in one statement.
bool PrivateBus::fail(const QString& text)
{
    m_errorString = text;
    return false;
}
