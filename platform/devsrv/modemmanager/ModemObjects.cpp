// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ModemObjects.h"

#include <ModemManager.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

// Turns D-Bus replies and signals about modems into DevSrvSystem structures. A full reply passes
// from managedModems to readModem for one object, then to applyProperties for its modem interface,
// and applyProperty picks the reader for one property. These steps share one QDBusArgument, which
// is a read cursor, so each begin call must be matched by its end call in the same order. Problems
// are only ever set here, never cleared, so one Problems object can gather notes over several
// calls.
const QString kModemInterface = QStringLiteral(MM_DBUS_INTERFACE_MODEM);
const QString kModemPrefix = QStringLiteral(MM_DBUS_MODEM_PREFIX "/");

// QtDBus hands over containers it has no registered type for as an unread QDBusArgument. The
// signature is compared before any reading, because extracting with the wrong shape would not give
// usable values. An invalid QVariant, as from a missing argument, fails the type test and gives
// false.
bool isArgument(const QVariant& value, const char* signature)
{
    return value.userType() == qMetaTypeId<QDBusArgument>()
           && value.value<QDBusArgument>().currentSignature() == QLatin1String(signature);
}

// The value of the map entry being read; the key has been read.
QVariant entryValue(const QDBusArgument& map)
{
    QDBusVariant variant;
    map >> variant;
    return variant.variant();
}

// Demands the exact D-Bus type instead of letting QVariant convert, so a signed or text value is
// noted as unexpected. The target keeps its former value in that case.
bool readUInt(const QVariant& value, uint32_t* target, ModemObjects::Problems* problems)
{
    if (value.userType() != QMetaType::UInt) {
        problems->unexpected = true;
        return false;
    }
    *target = value.toUInt();
    return true;
}

} // namespace

// Index is written only on success. A path ending in "/Modem/12" gives 12, while "/Modem/",
// "/Modem/1/2" and "/Modem/-1" are refused.
bool ModemObjects::modemIndex(const QString& path, uint32_t* index)
{
    if (!path.startsWith(kModemPrefix))
        return false;
    const QString digits = path.mid(kModemPrefix.size());
    // Nine digits reach at most 999999999, which fits in 32 bits, so the conversion below cannot
    // overflow. A ten-digit number is refused even where it would fit.
    if (digits.isEmpty() || digits.size() > 9)
        return false;
    // Only ASCII digits pass; QChar::isDigit would also let other scripts' digits through.
    for (const QChar digit : digits) {
        if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
            return false;
    }
    *index = digits.toUInt();
    return true;
}

// The limit counts QString's UTF-16 units, not bytes, so the UTF-8 result can be longer than
// MaxTextLength bytes when the text is not plain ASCII.
std::string ModemObjects::boundedText(const QString& text, Problems* problems)
{
    if (text.size() <= DevSrvSystem::MaxTextLength)
        return text.toStdString();
    problems->overLimit = true;
    return text.left(DevSrvSystem::MaxTextLength).toStdString();
}

std::vector<DevSrvSystem::Modem> ModemObjects::managedModems(const QDBusMessage& reply,
                                                             Problems* problems)
{
    std::vector<DevSrvSystem::Modem> modems;
    // Using value(0) rather than at(0) keeps an empty argument list from being indexed; it yields
    // an invalid QVariant, which isArgument refuses.
    if (reply.signature() != QLatin1String("a{oa{sa{sv}}}")
            || !isArgument(reply.arguments().value(0), "a{oa{sa{sv}}}")) {
        problems->unexpected = true;
        return modems;
    }
    const QDBusArgument map = reply.arguments().at(0).value<QDBusArgument>();
    int walked = 0;
    map.beginMap();
    while (!map.atEnd()) {
        // Counts objects of any kind, not just modems, so a reply full of other objects is bounded
        // too. With a limit of 3, three entries are read and the fourth sets overLimit. The break
        // comes before beginMapEntry, so no entry is left open when endMap runs.
        if (++walked > DevSrvSystem::MaxEntriesPerAnswer) {
            problems->overLimit = true;
            break;
        }
        map.beginMapEntry();
        QDBusObjectPath path;
        map >> path;
        DevSrvSystem::Modem modem;
        // Objects that are no modem (by their path) are skipped unread: readModem checks it.
        if (readModem(path.path(), map, &modem, problems)) {
            // Once the list is full the walk goes on, but further modems are only noted as over
            // the limit.
            if (modems.size() < DevSrvSystem::MaxModems)
                modems.push_back(modem);
            else
                problems->overLimit = true;
        }
        map.endMapEntry();
    }
    map.endMap();
    return modems;
}

bool ModemObjects::readModem(const QString& path, const QDBusArgument& interfaces,
                             DevSrvSystem::Modem* modem, Problems* problems)
{
    // Checked before beginMap, so for a foreign path the cursor has not moved and the caller's
    // endMapEntry can skip the whole value.
    if (!modemIndex(path, &modem->index))
        return false;
    bool found = false;
    int walked = 0;
    interfaces.beginMap();
    while (!interfaces.atEnd()) {
        if (++walked > DevSrvSystem::MaxEntriesPerAnswer) {
            problems->overLimit = true;
            break;
        }
        interfaces.beginMapEntry();
        QString name;
        interfaces >> name;
        // Only the modem interface is read; the others are skipped by ending the entry.
        if (name == kModemInterface && !found) {
            // Set before the properties are read, so the object still counts as a modem when some
            // of them are unusable. Should the interface name appear twice, the first one wins.
            found = true;
            applyProperties(interfaces, modem, problems);
        }
        interfaces.endMapEntry();
    }
    interfaces.endMap();
    modem->path = path.toStdString();
    return found;
}

// The bits tell which properties were delivered and readable, not whether their values differ from
// before: a State equal to the old one still gives StateChanged. Properties missing from the map
// leave their fields alone, so a partial map can be applied to a modem already filled.
int ModemObjects::applyProperties(const QDBusArgument& properties, DevSrvSystem::Modem* modem,
                                  Problems* problems)
{
    if (properties.currentSignature() != QLatin1String("a{sv}")) {
        problems->unexpected = true;
        return 0;
    }
    int changes = 0;
    int walked = 0;
    properties.beginMap();
    while (!properties.atEnd()) {
        if (++walked > DevSrvSystem::MaxEntriesPerAnswer) {
            problems->overLimit = true;
            break;
        }
        properties.beginMapEntry();
        QString name;
        properties >> name;
        // Bits add up over the map: State and Ports together give 1 | 2 = 3.
        changes |= applyProperty(name, properties, modem, problems);
        properties.endMapEntry();
    }
    properties.endMap();
    return changes;
}

// Reads the value only of a property it knows; the entry's end skips any other.
int ModemObjects::applyProperty(const QString& name, const QDBusArgument& properties,
                                DevSrvSystem::Modem* modem, Problems* problems)
{
    if (name == QLatin1String("State")) {
        const QVariant value = entryValue(properties);
        // State is a signed integer on the bus, unlike the unsigned properties read through
        // readUInt, so it needs its own type test.
        if (value.userType() != QMetaType::Int) {
            problems->unexpected = true;
            return 0;
        }
        modem->state = value.toInt();
        return StateChanged;
    }
    if (name == QLatin1String("SupportedIpFamilies"))
        return readUInt(entryValue(properties), &modem->ipFamilies, problems) ? FamiliesChanged
                                                                                : 0;
    if (name == QLatin1String("Ports"))
        return readPorts(entryValue(properties), &modem->ports, problems) ? PortsChanged : 0;
    // From here on the values are stored but have no Change bit, so the result stays 0 even when
    // one was updated.
    if (name == QLatin1String("UnlockRequired"))
        readUInt(entryValue(properties), &modem->unlockRequired, problems);
    else if (name == QLatin1String("StateFailedReason"))
        readUInt(entryValue(properties), &modem->failedReason, problems);
    else if (name == QLatin1String("Manufacturer") || name == QLatin1String("Model")) {
        const QVariant value = entryValue(properties);
        if (value.userType() != QMetaType::QString) {
            problems->unexpected = true;
            return 0;
        }
        std::string& target = name == QLatin1String("Model") ? modem->model
                                                             : modem->manufacturer;
        target = boundedText(value.toString(), problems);
    }
    return 0;
}

bool ModemObjects::readPorts(const QVariant& value, std::vector<DevSrvSystem::Port>* ports,
                             Problems* problems)
{
    // Tested before the list is cleared, so a value of the wrong form leaves the known ports in
    // place.
    if (!isArgument(value, "a(su)")) {
        problems->unexpected = true;
        return false;
    }
    const QDBusArgument array = value.value<QDBusArgument>();
    // The property carries the whole list, so the new ports replace the old ones instead of being
    // added to them.
    ports->clear();
    array.beginArray();
    while (!array.atEnd()) {
        // The ports read so far are kept and the result is still true, so a shortened list is
        // reported as PortsChanged.
        if (ports->size() >= DevSrvSystem::MaxPortsPerModem) {
            problems->overLimit = true;
            break;
        }
        QString name;
        uint type = 0;
        array.beginStructure();
        array >> name >> type;
        array.endStructure();
        ports->push_back({boundedText(name, problems), type});
    }
    array.endArray();
    return true;
}
