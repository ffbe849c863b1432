// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "DevSrvSystem.h"

#include <QDBusArgument>
#include <QString>
#include <QVariantMap>

// Reading the service's messages into modems: the object manager's a{oa{sa{sv}}} and
// a{sa{sv}}, and the modem interface's properties. Anything of another type is skipped.
class ModemObjects final
{
public:
    // The number at the end of ".../Modem/<n>"; false for any other path.
    static bool modemIndex(const QString& path, uint32_t* index);
    // Every object of the reply that is a modem.
    static std::vector<DevSrvSystem::Modem> managedModems(const QVariant& objects);
    // Reads one object's interfaces; true when they include the modem interface.
    static bool readModem(const QString& path, const QDBusArgument& interfaces,
                          DevSrvSystem::Modem* modem);
    // Takes the modem-interface properties it knows from the map.
    static void applyProperties(const QVariantMap& properties, DevSrvSystem::Modem* modem);
    // The a{sv} inside a message argument, or an empty map.
    static QVariantMap propertyMap(const QVariant& argument);

private:
    static bool readPorts(const QVariant& value, std::vector<DevSrvSystem::Port>* ports);
};
