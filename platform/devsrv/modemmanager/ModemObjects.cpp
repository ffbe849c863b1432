// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ModemObjects.h"

#include <ModemManager.h>

#include <QDBusObjectPath>

namespace {

const QString kModemInterface = QStringLiteral(MM_DBUS_INTERFACE_MODEM);
const QString kModemPrefix = QStringLiteral(MM_DBUS_MODEM_PREFIX "/");

bool isArgument(const QVariant& value, const char* signature)
{
    return value.userType() == qMetaTypeId<QDBusArgument>()
           && value.value<QDBusArgument>().currentSignature() == QLatin1String(signature);
}

std::string text(const QVariant& value)
{
    return value.toString().toStdString();
}

} // namespace

bool ModemObjects::modemIndex(const QString& path, uint32_t* index)
{
    if (!path.startsWith(kModemPrefix))
        return false;
    const QString digits = path.mid(kModemPrefix.size());
    if (digits.isEmpty() || digits.size() > 9)
        return false;
    for (const QChar digit : digits) {
        if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
            return false;
    }
    *index = digits.toUInt();
    return true;
}

std::vector<DevSrvSystem::Modem> ModemObjects::managedModems(const QVariant& objects)
{
    std::vector<DevSrvSystem::Modem> modems;
    if (!isArgument(objects, "a{oa{sa{sv}}}"))
        return modems;
    const QDBusArgument map = objects.value<QDBusArgument>();
    map.beginMap();
    while (!map.atEnd()) {
        map.beginMapEntry();
        QDBusObjectPath path;
        map >> path;
        DevSrvSystem::Modem modem;
        if (readModem(path.path(), map, &modem))
            modems.push_back(modem);
        map.endMapEntry();
    }
    map.endMap();
    return modems;
}

bool ModemObjects::readModem(const QString& path, const QDBusArgument& interfaces,
                             DevSrvSystem::Modem* modem)
{
    bool found = false;
    interfaces.beginMap();
    while (!interfaces.atEnd()) {
        interfaces.beginMapEntry();
        QString name;
        QVariantMap properties;
        interfaces >> name >> properties;
        interfaces.endMapEntry();
        if (name == kModemInterface) {
            found = true;
            applyProperties(properties, modem);
        }
    }
    interfaces.endMap();
    modem->path = path.toStdString();
    return found && modemIndex(path, &modem->index);
}

void ModemObjects::applyProperties(const QVariantMap& properties, DevSrvSystem::Modem* modem)
{
    for (auto property = properties.cbegin(); property != properties.cend(); ++property) {
        const QString& name = property.key();
        const QVariant& value = property.value();
        if (name == QLatin1String("State") && value.userType() == QMetaType::Int)
            modem->state = value.toInt();
        else if (name == QLatin1String("SupportedIpFamilies")
                 && value.userType() == QMetaType::UInt)
            modem->ipFamilies = value.toUInt();
        else if (name == QLatin1String("Ports"))
            readPorts(value, &modem->ports);
        else if (name == QLatin1String("Manufacturer"))
            modem->manufacturer = text(value);
        else if (name == QLatin1String("Model"))
            modem->model = text(value);
    }
}

QVariantMap ModemObjects::propertyMap(const QVariant& argument)
{
    QVariantMap properties;
    if (isArgument(argument, "a{sv}"))
        argument.value<QDBusArgument>() >> properties;
    return properties;
}

bool ModemObjects::readPorts(const QVariant& value, std::vector<DevSrvSystem::Port>* ports)
{
    if (!isArgument(value, "a(su)"))
        return false;
    const QDBusArgument array = value.value<QDBusArgument>();
    ports->clear();
    array.beginArray();
    while (!array.atEnd()) {
        QString name;
        uint type = 0;
        array.beginStructure();
        array >> name >> type;
        array.endStructure();
        ports->push_back({name.toStdString(), type});
    }
    array.endArray();
    return true;
}
