// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmRules.h"

#include "NmNames.h"

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

QVariant valueOf(const NmSettingsMap& settings, const char* setting, const char* name)
{
    // value() adds no entry to the map, unlike operator[]. A missing setting or key gives an
    // invalid QVariant, which callers see as empty text or 0.
    return settings.value(key(setting)).value(key(name));
}

} // namespace

bool NmRules::ipMethodsFor(const QString& ipType, IpMethods* methods)
{
    struct Row {
        const char* ipType;
        const char* ipv4;
        const char* ipv6;
    };
    static const Row rows[] = {
        {"0", "auto", "ignore"},
        {"2", "disabled", "auto"},
        {"3", "auto", "auto"},
    };
    for (const Row& row : rows) {
        // The whole text must match, so "02" or " 2" finds no row and leaves *methods untouched.
        if (ipType == QLatin1String(row.ipType)) {
            // With a null pointer the call only tells whether the IP type is known.
            if (methods)
                *methods = IpMethods{key(row.ipv4), key(row.ipv6)};
            return true;
        }
    }
    return false;
}

NmSettingsMap NmRules::withIpMethods(NmSettingsMap settings, const IpMethods& methods)
{
    // The map is a by-value copy, so the caller's stays unchanged. operator[] creates a missing
    // setting, and only the method key is replaced: IP type "2" gives ipv4 "disabled" and ipv6
    // "auto", with addresses or routes left alone.
    settings[key(NmNames::SettingIpv4)][key(NmNames::KeyMethod)] = methods.ipv4;
    settings[key(NmNames::SettingIpv6)][key(NmNames::KeyMethod)] = methods.ipv6;
    return settings;
}

bool NmRules::hasIpMethods(const NmSettingsMap& settings, const IpMethods& methods)
{
    // An absent method reads as empty text and so does not match "auto", "ignore" or "disabled".
    return valueOf(settings, NmNames::SettingIpv4, NmNames::KeyMethod).toString() == methods.ipv4
        && valueOf(settings, NmNames::SettingIpv6, NmNames::KeyMethod).toString() == methods.ipv6;
}

NmSettingsMap NmRules::withDefault(NmSettingsMap settings, int priority)
{
    // Must be a reference, so that both keys land in the map that is returned.
    QVariantMap& connection = settings[key(NmNames::SettingConnection)];
    connection[key(NmNames::KeyAutoconnect)] = true;
    // Stored as an int, the type checkTypes demands for this key. The value is not clamped, so the
    // caller keeps it within AutoconnectPriorityMax.
    connection[key(NmNames::KeyAutoconnectPriority)] = priority;
    return settings;
}

QString NmRules::typeOf(const NmSettingsMap& settings)
{
    // Empty when the connection names no type, so it then compares unequal to "gsm".
    return valueOf(settings, NmNames::SettingConnection, NmNames::KeyType).toString();
}

NmProfile NmRules::profileFrom(const QString& path, const NmSettingsMap& settings)
{
    NmProfile profile;
    profile.path = path;
    profile.id = valueOf(settings, NmNames::SettingConnection, NmNames::KeyId).toString();
    const QVariant autoconnect =
        valueOf(settings, NmNames::SettingConnection, NmNames::KeyAutoconnect);
    // Absence needs its own test, because toBool() on an invalid value gives false while a missing
    // key means true.
    profile.autoconnect = !autoconnect.isValid() || autoconnect.toBool();
    // Needs no such test: toInt() on an invalid value already gives the default 0.
    profile.priority =
        valueOf(settings, NmNames::SettingConnection, NmNames::KeyAutoconnectPriority).toInt();
    profile.ipv4Method = valueOf(settings, NmNames::SettingIpv4, NmNames::KeyMethod).toString();
    profile.ipv6Method = valueOf(settings, NmNames::SettingIpv6, NmNames::KeyMethod).toString();
    return profile;
}
