// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "FakeModemManager.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QVariantMap>

// Serves one made-up modem on a D-Bus connection and sends hand-built signals for it. The
// constructor registers the D-Bus types, and publish() then makes the object tree reachable under
// the service name, so it has to succeed before a client can find the modem by that name. The
// configured state goes only into GetManagedObjects replies. The signal senders take their values
// as arguments and leave that state alone, so a query after a signal still gets the initial one.
struct FakePort {
    QString name;
    uint type = 0;
};
Q_DECLARE_METATYPE(FakePort)
Q_DECLARE_METATYPE(QList<FakePort>)

QDBusArgument& operator<<(QDBusArgument& argument, const FakePort& port)
{
    // Name and type travel as one D-Bus structure, string first. The reading operator below must
    // keep the same order.
    argument.beginStructure();
    argument << port.name << port.type;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, FakePort& port)
{
    argument.beginStructure();
    argument >> port.name >> port.type;
    argument.endStructure();
    return argument;
}

typedef QMap<QString, QVariantMap> InterfaceProperties;
typedef QMap<QDBusObjectPath, InterfaceProperties> ManagedObjects;
Q_DECLARE_METATYPE(InterfaceProperties)
Q_DECLARE_METATYPE(ManagedObjects)

namespace {

const QString kService = QStringLiteral("org.freedesktop.ModemManager1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/ModemManager1");
const QString kModemPath = QStringLiteral("/org/freedesktop/ModemManager1/Modem/0");
const QString kModemInterface = QStringLiteral("org.freedesktop.ModemManager1.Modem");

// Three nested maps: object path, then interface, then property. State stays a signed int and
// SupportedIpFamilies an unsigned one, because the C++ type decides the D-Bus type on the wire.
ManagedObjects managedObjects(int state)
{
    QVariantMap modem;
    modem.insert(QStringLiteral("State"), state);
    modem.insert(QStringLiteral("SupportedIpFamilies"), 7u);
    InterfaceProperties interfaces;
    interfaces.insert(kModemInterface, modem);
    ManagedObjects objects;
    objects.insert(QDBusObjectPath(kModemPath), interfaces);
    return objects;
}

} // namespace

FakeModemManager::FakeModemManager(const QDBusConnection& bus)
    : m_bus(bus)
{
    // Without these registrations QtDBus cannot marshal the reply in handleMessage() or the port
    // list in sendPorts().
    qDBusRegisterMetaType<InterfaceProperties>();
    qDBusRegisterMetaType<ManagedObjects>();
    qDBusRegisterMetaType<FakePort>();
    qDBusRegisterMetaType<QList<FakePort>>();
}

void FakeModemManager::setInitialState(int state)
{
    m_initialState = state;
}

bool FakeModemManager::sendStatePair(int oldState, int newState)
{
    // PropertiesChanged goes out first; if it cannot be sent, StateChanged is not tried.
    return sendProperty(QStringLiteral("State"), newState)
           && sendStateChanged(oldState, newState);
}

bool FakeModemManager::sendPorts(bool withNet)
{
    QList<FakePort> ports;
    // The signal carries the whole new list, not a difference: true gives wwan0 and ttyUSB2, false
    // gives ttyUSB2 alone.
    if (withNet)
        ports.append({QStringLiteral("wwan0"), 2u});
    ports.append({QStringLiteral("ttyUSB2"), 3u});
    return sendProperty(QStringLiteral("Ports"), QVariant::fromValue(ports));
}

bool FakeModemManager::sendProperty(const QString& name, const QVariant& value)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        kModemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    QVariantMap changed;
    changed.insert(name, value);
    // The empty list is the signal's third argument, the invalidated properties.
    signal << kModemInterface << changed << QStringList();
    return m_bus.send(signal);
}

bool FakeModemManager::publish()
{
    // The object is exported before the name is claimed, so a client that reacts to the name can
    // call at once. SubPath also routes calls on paths below the manager to handleMessage().
    return m_bus.registerVirtualObject(kManagerPath, this, QDBusConnection::SubPath)
           && m_bus.registerService(kService);
}

bool FakeModemManager::sendStateChanged(int oldState, int newState)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(kModemPath, kModemInterface, QStringLiteral("StateChanged"));
    signal << oldState << newState << 0u;
    return m_bus.send(signal);
}

QString FakeModemManager::introspect(const QString& path) const
{
    Q_UNUSED(path);
    return QString();
}

bool FakeModemManager::handleMessage(const QDBusMessage& message,
                                     const QDBusConnection& connection)
{
    // Only the member name is compared, not path or interface. False tells QtDBus that the call
    // was not handled here.
    if (message.member() != QLatin1String("GetManagedObjects"))
        return false;
    const ManagedObjects objects = managedObjects(m_initialState);
    return connection.send(message.createReply(QVariant::fromValue(objects)));
}
