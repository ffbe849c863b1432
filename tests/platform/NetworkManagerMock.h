// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

class PrivateBus;

// Drives the project's NetworkManager mock on a PrivateBus: brings the service up and down,
// adds, renames, removes and activates connections the way another client or the daemon
// would, and reads back what the siblings changed.
class NetworkManagerMock final
{
public:
    explicit NetworkManagerMock(PrivateBus& bus);

    static QString serviceName();
    static QString templatePath();
    // One entry of the template's "connections": id, type, autoconnect, priority, ipv4, ipv6.
    static QJsonObject profile(const QString& id, int priority = 0, bool autoconnect = true);
    static QString parameters(const QJsonArray& connections,
                              const QJsonArray& active = QJsonArray());

    bool start(const QString& parametersJson = QString());
    bool stop();

    QString addProfile(const QJsonObject& entry);
    bool removeProfile(const QString& path);
    bool renameProfile(const QString& path, const QString& id);
    QString activate(const QString& path, uint state);
    bool setActiveState(const QString& active, uint state);
    bool refuseUpdates(const QString& errorName);
    // From hold() to release() the service takes calls and answers none; the driver's own
    // calls still answer, except setting(), which asks the service itself.
    bool hold();
    bool release();
    QStringList updates();
    uint secretsRead();
    // The connection's settings with their D-Bus types, without the "setting.key" names given.
    QString settingsText(const QString& path, const QStringList& leaveOut = QStringList());
    // One value of the connection's settings, as GetSettings gives it.
    QVariant setting(const QString& path, const QString& setting, const QString& key);

    // Hostile answers (the template's Override): kind "reply" (a: signature, b: a Python
    // literal), "error" (a: name, b: message), "silent", "paths" or "keys" (a: how many).
    bool override(const QString& method, const QString& path, const QString& kind,
                  const QString& a = QString(), const QString& b = QString());
    bool clearOverrides();
    // Like hold(), for the calls on one object only; release() answers them.
    bool holdPath(const QString& path);
    uint calls(const QString& method, const QString& path);
    // count StateChanged signals of the active connection, then the final state; answered
    // once all are sent.
    QDBusPendingCall floodAsync(const QString& active, uint count, uint state);
    bool emitRaw(const QString& path, const QString& interface, const QString& member,
                 const QString& signature, const QString& literal);

    QString errorString() const;

private:
    QDBusMessage control(const QString& method, const QVariantList& arguments);

    PrivateBus& m_bus;
    QString m_errorString;
};
