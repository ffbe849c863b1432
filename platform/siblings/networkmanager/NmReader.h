// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "NmActiveConnection.h"
#include "NmRules.h"

#include <QDBusMessage>
#include <QString>
#include <QStringList>

class QDBusArgument;

// Reads NetworkManager's replies only in the form the siblings expect: the whole signature is
// checked before a value is taken, every structure is walked to its end and no further, and
// nothing past the limits of NmNames is kept.
class NmReader
{
public:
    enum Outcome {
        Read,
        Unexpected,   // another signature, or a value of another type
        OverLimit     // a text, or a number of entries, beyond the limits
    };

    // ListConnections: "ao". At most `limit` paths; *more tells of the rest.
    static Outcome paths(const QDBusMessage& reply, int limit, QStringList* paths, bool* more,
                         QString* detail);
    // Properties.Get of an "ao" property: "v" holding "ao".
    static Outcome pathsInVariant(const QDBusMessage& reply, int limit, QStringList* paths,
                                  bool* more, QString* detail);
    // GetSettings: "a{sa{sv}}", with the keys the siblings read of the types they need.
    static Outcome settings(const QDBusMessage& reply, NmSettingsMap* settings,
                            QString* detail);
    // Properties.GetAll of an active connection: "a{sv}".
    static Outcome active(const QDBusMessage& reply, NmActiveConnection* connection,
                          QString* detail);

private:
    static Outcome readPaths(const QDBusArgument& argument, int limit, QStringList* paths,
                             bool* more, QString* detail);
    static Outcome readSetting(const QDBusArgument& argument, QVariantMap* values,
                               QString* detail);
    static Outcome checkTypes(const NmSettingsMap& settings, QString* detail);
    static bool fits(const QString& text);
};
