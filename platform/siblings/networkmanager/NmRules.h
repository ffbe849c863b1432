// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "SiblingsExport.h"
#include "NmProfile.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

// A connection's settings as NetworkManager sends them: setting name -> key -> value.
using NmSettingsMap = QMap<QString, QVariantMap>;
Q_DECLARE_METATYPE(NmSettingsMap)

// The rules that turn NetworkManager's settings into profiles and the page's choices into
// settings. Every edit leaves all other settings exactly as they came.
class HOSTSIBLINGS_EXPORT NmRules
{
public:
    struct IpMethods {
        QString ipv4;
        QString ipv6;
    };

    // The methods for the stored IP type "0", "2" or "3"; false for any other text.
    static bool ipMethodsFor(const QString& ipType, IpMethods* methods);
    static NmSettingsMap withIpMethods(NmSettingsMap settings, const IpMethods& methods);
    static bool hasIpMethods(const NmSettingsMap& settings, const IpMethods& methods);
    // Connects automatically, with that priority.
    static NmSettingsMap withDefault(NmSettingsMap settings, int priority);
    static QString typeOf(const NmSettingsMap& settings);
    static NmProfile profileFrom(const QString& path, const NmSettingsMap& settings);
};
