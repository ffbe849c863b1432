// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmSandbox.h"
#include "PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

// The sandbox of the real NetworkManager: it answers on its private bus only, from its own
// namespaces and folders, and when it is gone nothing of it is left on the machine.

namespace {

// The id and type given here are what answersFromItsOwnNamespaces() expects nmcli to print as
// "Mobile:gsm", so the two change together.
const QByteArray kMobile = "[connection]\nid=Mobile\nuuid=5b3c2f5e-58a4-4a57-9d4c-6a8a8d5d0c01\n"
                           "type=gsm\n\n[gsm]\napn=internet\n";

QString namespaceOf(qint64 pid, const char* kind)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/ns/%2").arg(pid).arg(kind));
}

// What of the machine's own NetworkManager folders a sandbox could change.
QStringList machineState()
{
    // One line per direct entry, its path and its modification time in milliseconds, so an entry
    // that is added, removed or rewritten changes the list. A folder that does not exist adds
    // nothing.
    QStringList state;
    for (const char* folder : {"/etc/NetworkManager", "/var/lib/NetworkManager",
                               "/run/NetworkManager"}) {
        const QFileInfoList entries =
            QDir(QString::fromLatin1(folder)).entryInfoList(QDir::AllEntries | QDir::Hidden
                                                            | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries)
            state.append(entry.filePath() + QLatin1Char(' ')
                         + entry.lastModified().toString(Qt::ISODateWithMs));
    }
    return state;
}

} // namespace

// The tests share no members: each builds the sandbox it needs as a local, because its end is part
// of what is checked.
class tst_NmSandbox : public QObject
{
    Q_OBJECT

private slots:
    void answersFromItsOwnNamespaces();
    void sharesAGivenBus();
    void leavesNothingBehind_data();
    void leavesNothingBehind();
};

void tst_NmSandbox::answersFromItsOwnNamespaces()
{
    // Taken before the sandbox exists, as the state that the end of the test is compared with.
    const QStringList machineBefore = machineState();
    const QString networkBefore = namespaceOf(QCoreApplication::applicationPid(), "net");
    NmSandbox sandbox;
    // Written before start(), so that NetworkManager finds it when it first reads its folder.
    QVERIFY2(sandbox.writeKeyfile(QStringLiteral("Mobile.nmconnection"), kMobile),
             qPrintable(sandbox.errorString()));
    QVERIFY2(sandbox.start(), qPrintable(sandbox.errorString()));

    QString listed;
    QVERIFY2(sandbox.nmcli({QStringLiteral("-g"), QStringLiteral("NAME,TYPE"),
                            QStringLiteral("connection")}, &listed),
             qPrintable(sandbox.errorString()));
    // The exact comparison also shows that no second connection is listed, such as one of the
    // machine's.
    QCOMPARE(listed, QStringLiteral("Mobile:gsm\n"));
    // The sandbox's bus became this process's system bus; the machine's is left alone.
    QCOMPARE(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"), sandbox.busAddress());
    // The process is found as the owner of the service name on the sandbox's bus. A failed reply
    // converts to 0, which the next check rejects.
    const qint64 pid = sandbox.connection().interface()->servicePid(NmSandbox::serviceName());
    QVERIFY(pid > 0);
    QVERIFY(namespaceOf(pid, "net") != networkBefore);
    QVERIFY(namespaceOf(pid, "mnt") != namespaceOf(QCoreApplication::applicationPid(), "mnt"));
    // Starting the sandbox must not have moved the test process itself into another network
    // namespace.
    QCOMPARE(namespaceOf(QCoreApplication::applicationPid(), "net"), networkBefore);

    // A connection added through it is written to its own folder, nowhere else.
    QVERIFY2(sandbox.nmcli({QStringLiteral("connection"), QStringLiteral("add"),
                            QStringLiteral("type"), QStringLiteral("gsm"),
                            QStringLiteral("con-name"), QStringLiteral("Added"),
                            QStringLiteral("gsm.apn"), QStringLiteral("web")}),
             qPrintable(sandbox.errorString()));
    QVERIFY(QFileInfo::exists(sandbox.keyfileFolder() + QStringLiteral("/Added.nmconnection")));
    // The times are compared too, so a write by the machine's own NetworkManager in these folders
    // during the test would also fail here.
    QCOMPARE(machineState(), machineBefore);
}

void tst_NmSandbox::sharesAGivenBus()
{
    // Declared outside the inner block, so that it outlives the sandbox and can be asked about it
    // afterwards.
    PrivateBus bus;
    QVERIFY2(bus.start(), qPrintable(bus.errorString()));
    {
        NmSandbox sandbox(bus.address());
        QVERIFY2(sandbox.start(), qPrintable(sandbox.errorString()));
        QVERIFY(!sandbox.ownBus());
        QVERIFY(bus.connection().interface()->isServiceRegistered(NmSandbox::serviceName()));
    }
    // Its NetworkManager is gone, the bus it was given is not.
    QVERIFY(bus.connection().isConnected());
    // Asked once, without waiting: the sandbox's destructor must have ended NetworkManager by the
    // time it returns, not merely have told it to end.
    QVERIFY(!bus.connection().interface()->isServiceRegistered(NmSandbox::serviceName()));
}

void tst_NmSandbox::leavesNothingBehind_data()
{
    // The value picks the branch in leavesNothingBehind(). "running" matches none of them and
    // leaves the sandbox as started; "read-only" changes just the argument of start().
    QTest::addColumn<QString>("how");
    QTest::newRow("running when it is ended") << "running";
    QTest::newRow("stopped first") << "stopped";
    QTest::newRow("read-only keyfile folder") << "read-only";
    QTest::newRow("restarted") << "restarted";
    QTest::newRow("a start that fails: the bus's NetworkManager is another's") << "failed";
}

void tst_NmSandbox::leavesNothingBehind()
{
    QFETCH(QString, how);
    // Held by pointer so that the test can destroy it at a chosen moment and look for leftovers
    // afterwards.
    std::unique_ptr<NmSandbox> first(new NmSandbox);
    QVERIFY2(first->start(how == QLatin1String("read-only")), qPrintable(first->errorString()));
    std::unique_ptr<NmSandbox> second;
    if (how == QLatin1String("stopped")) {
        QVERIFY2(first->stop(), qPrintable(first->errorString()));
    } else if (how == QLatin1String("restarted")) {
        QVERIFY2(first->stop(), qPrintable(first->errorString()));
        QVERIFY2(first->start(), qPrintable(first->errorString()));
    } else if (how == QLatin1String("failed")) {
        // The first sandbox already owns the service name on this bus, so the second start must
        // fail, and its error must name NetworkManager.
        second.reset(new NmSandbox(first->busAddress()));
        QVERIFY(!second->start());
        QVERIFY2(second->errorString().contains(QLatin1String("NetworkManager")),
                 qPrintable(second->errorString()));
        QVERIFY(!second->isRunning());
    }
    QVERIFY(!first->footprint().isEmpty());
    // Kept as a value, because the sandbox that hands it out is destroyed before the leftovers are
    // looked for.
    const SandboxFootprint footprint = first->footprint();
    const SandboxFootprint secondFootprint = second ? second->footprint() : SandboxFootprint();
    // While it runs, the check sees it: its process, its network namespace, its folder.
    if (first->isRunning()) {
        // Shows that leftovers() can find something at all; without this, the empty result at the
        // end would prove little. The "stopped" row skips it.
        const QString seen = footprint.leftovers().join(QLatin1Char('\n'));
        QVERIFY2(seen.contains(QLatin1String("the process"))
                     && seen.contains(QLatin1String("the namespace net:"))
                     && seen.contains(QLatin1String("the path")),
                 qPrintable(seen));
    }

    // The second sandbox uses the first one's bus, so it has to go first.
    second.reset();
    first.reset();

    const QStringList left = footprint.leftovers() + secondFootprint.leftovers();
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(tst_NmSandbox)
#include "tst_system_nm_sandbox.moc"
