// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "DevSrvSystem.h"

#include <QDBusArgument>
#include <QString>

class QDBusMessage;

// Reading the service's messages into modems: the object manager's a{oa{sa{sv}}} and
// a{sa{sv}}, and the modem interface's a{sv}. The caller has checked the message's signature,
// which fixes every container; each variant is checked here before it is read. A value of
// another type is left out and noted, and no walk goes past DevSrvSystem's limits.
class ModemObjects final
{
public:
    // What reading met, beside what it could use.
    struct Problems {
        bool unexpected = false;
        bool overLimit = false;
    };

    // What a property map changed in a modem.
    enum Change {
        StateChanged = 1,
        PortsChanged = 2,
        FamiliesChanged = 4
    };

    // The number at the end of ".../Modem/<n>"; false for any other path.
    static bool modemIndex(const QString& path, uint32_t* index);
    // Every object of GetManagedObjects' reply that is a modem, at most MaxModems of them.
    static std::vector<DevSrvSystem::Modem> managedModems(const QDBusMessage& reply,
                                                          Problems* problems);
    // Reads one object's a{sa{sv}}; true when it is a modem (by its path, and it has the modem
    // interface). An object whose path is no modem's is left unread.
    static bool readModem(const QString& path, const QDBusArgument& interfaces,
                          DevSrvSystem::Modem* modem, Problems* problems);
    // Applies the modem-interface properties it knows from an a{sv}; returns Change bits.
    static int applyProperties(const QDBusArgument& properties, DevSrvSystem::Modem* modem,
                               Problems* problems);
    // A text from the bus, cut to MaxTextLength.
    static std::string boundedText(const QString& text, Problems* problems);

private:
    static int applyProperty(const QString& name, const QDBusArgument& properties,
                             DevSrvSystem::Modem* modem, Problems* problems);
    static bool readPorts(const QVariant& value, std::vector<DevSrvSystem::Port>* ports,
                          Problems* problems);
};
