// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "FakeModemManager.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QVariantMap>

typedef QMap<QString, QVariantMap> InterfaceProperties;
typedef QMap<QDBusObjectPath, InterfaceProperties> ManagedObjects;
Q_DECLARE_METATYPE(InterfaceProperties)
Q_DECLARE_METATYPE(ManagedObjects)

namespace {

const QString kService = QStringLiteral("org.freedesktop.ModemManager1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/ModemManager1");
const QString kModemPath = QStringLiteral("/org/freedesktop/ModemManager1/Modem/0");
const QString kModemInterface = QStringLiteral("org.freedesktop.ModemManager1.Modem");

ManagedObjects managedObjects()
{
    QVariantMap modem;
    modem.insert(QStringLiteral("State"), 8);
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
    qDBusRegisterMetaType<InterfaceProperties>();
    qDBusRegisterMetaType<ManagedObjects>();
}

bool FakeModemManager::publish()
{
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
    if (message.member() != QLatin1String("GetManagedObjects"))
        return false;
    return connection.send(message.createReply(QVariant::fromValue(managedObjects())));
}
