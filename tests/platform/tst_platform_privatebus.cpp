// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QtTest>

// The private bus the system-platform tests stand on: it must hide the machine's bus, bring
// mocks up and down on request, and report what went wrong instead of hanging.
class TestPrivateBus : public QObject
{
    Q_OBJECT

private slots:
    void systemBusPointsAtThePrivateBus();
    void mockComesAndGoes();
    void brokenTemplateIsReported();
    void environmentIsRestored();
};

namespace {

const QString kService = QStringLiteral("org.freedesktop.ModemManager1");

// The folder comes in as a string macro from the build, and the compiler joins it with the file
// name.
QString templatePath()
{
    return QStringLiteral(CONNECTMGR_DBUSMOCK_DIR "/modemmanager.py");
}

// Asks the bus daemon itself whether the name has an owner. A failed call also gives false,
// because QDBusReply then returns a default value.
bool registered(PrivateBus& bus, const QString& name)
{
    return bus.connection().interface()->isServiceRegistered(name).value();
}

} // namespace

void TestPrivateBus::systemBusPointsAtThePrivateBus()
{
    PrivateBus bus;
    QVERIFY2(bus.start(), qPrintable(bus.errorString()));
    QVERIFY(bus.address().startsWith(QLatin1String("unix:")));
    QCOMPARE(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"), bus.address());
    QVERIFY(bus.connection().isConnected());
    // Nothing is activated on this bus: an unknown name stays unknown.
    QVERIFY(!registered(bus, kService));
}

void TestPrivateBus::mockComesAndGoes()
{
    PrivateBus bus;
    QVERIFY2(bus.start(), qPrintable(bus.errorString()));
    // The JSON text is handed to the mock template as its parameters; the second start below
    // leaves it out.
    const QString modems = QStringLiteral(R"({"modems": [{"index": 3, "state": 8}]})");
    QVERIFY2(bus.startMock(templatePath(), kService, modems), qPrintable(bus.errorString()));
    QVERIFY(registered(bus, kService));

    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/freedesktop/ModemManager1"),
        QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
    const QDBusMessage answer = bus.connection().call(call);
    QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
    QVERIFY(answer.signature().startsWith(QLatin1String("a{oa{sa{sv}}}")));

    QVERIFY2(bus.stopMock(kService), qPrintable(bus.errorString()));
    QVERIFY(!registered(bus, kService));
    // The same name has to be free again after stopMock(), or this second start could not take it.
    QVERIFY2(bus.startMock(templatePath(), kService), qPrintable(bus.errorString()));
    QVERIFY(registered(bus, kService));
    // A name this bus did not start a mock for is refused, not ignored.
    QVERIFY(!bus.stopMock(QStringLiteral("org.example.NotOurs")));
}

void TestPrivateBus::brokenTemplateIsReported()
{
    PrivateBus bus;
    QVERIFY2(bus.start(), qPrintable(bus.errorString()));
    // The start has to return false by itself, with the service named in the error text and no
    // name left on the bus.
    QVERIFY(!bus.startMock(QStringLiteral("/nonexistent/template.py"), kService));
    QVERIFY(bus.errorString().contains(kService));
    QVERIFY(!registered(bus, kService));
}

void TestPrivateBus::environmentIsRestored()
{
    const QByteArray before = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // Kept beside the value because qgetenv() returns an empty array both for an unset variable
    // and for one set to nothing.
    const bool wasSet = qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS");
    {
        // The inner block ends the life of the bus, so its destructor has run before the variable
        // is compared.
        PrivateBus bus;
        QVERIFY2(bus.start(), qPrintable(bus.errorString()));
        QVERIFY(qgetenv("DBUS_SYSTEM_BUS_ADDRESS") != before);
    }
    QCOMPARE(qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS"), wasSet);
    QCOMPARE(qgetenv("DBUS_SYSTEM_BUS_ADDRESS"), before);
}

QTEST_GUILESS_MAIN(TestPrivateBus)
#include "tst_platform_privatebus.moc"
