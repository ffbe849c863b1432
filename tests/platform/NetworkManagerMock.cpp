// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NetworkManagerMock.h"

#include "PrivateBus.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QJsonDocument>
#include <QMap>

namespace {

// Turns each driver method into a D-Bus call to the mock and its reply into a plain Qt value. Most
// calls go through control(), which blocks until the reply arrives and records the error text;
// setting() instead asks the service's regular GetSettings, and floodAsync() returns without
// waiting. start() has to succeed first, because the calls are addressed to the service name it
// brings up on the bus. errorString() holds the latest recorded failure and is not cleared by a
// later success, so it means something only right after a call has failed.
const char* const kMockInterface = "org.freedesktop.DBus.Mock";
const char* const kManagerPath = "/org/freedesktop/NetworkManager";

using SettingsMap = QMap<QString, QVariantMap>;

} // namespace

// The macro has to stand outside any namespace, which is why the unnamed one is closed before it
// and opened again after. It lets the nested map, section name to key to value, travel in a
// QVariant.
Q_DECLARE_METATYPE(SettingsMap)

namespace {

// Gives an empty string for an error reply, a reply without arguments, or a first argument that is
// not an object path, so callers can test for failure with isEmpty().
QString pathOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString();
    return qvariant_cast<QDBusObjectPath>(reply.arguments().at(0)).path();
}

} // namespace

// Keeps a reference only, so the bus must outlive this object. Nothing is started here.
NetworkManagerMock::NetworkManagerMock(PrivateBus& bus)
    : m_bus(bus)
{
}

QString NetworkManagerMock::serviceName()
{
    return QStringLiteral("org.freedesktop.NetworkManager");
}

QString NetworkManagerMock::templatePath()
{
    // The directory macro must expand to a string literal, since it is joined to the file name at
    // compile time.
    return QStringLiteral(CONNECTMGR_DBUSMOCK_DIR "/networkmanager.py");
}

// Fills in three keys only. A caller can insert more into the returned object before handing it to
// parameters() or addProfile().
QJsonObject NetworkManagerMock::profile(const QString& id, int priority, bool autoconnect)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("priority"), priority},
                       {QStringLiteral("autoconnect"), autoconnect}};
}

QString NetworkManagerMock::parameters(const QJsonArray& connections, const QJsonArray& active)
{
    const QJsonObject parameters{{QStringLiteral("connections"), connections},
                                 {QStringLiteral("active"), active}};
    // QJsonObject keeps its keys sorted, so one default profile "home" and no active entries give
    // {"active":[],"connections":[{"autoconnect":true,"id":"home","priority":0}]}.
    return QString::fromUtf8(QJsonDocument(parameters).toJson(QJsonDocument::Compact));
}

bool NetworkManagerMock::start(const QString& parametersJson)
{
    if (m_bus.startMock(templatePath(), serviceName(), parametersJson))
        return true;
    // The bus keeps its own error text; it is copied so that callers need to ask only this object.
    m_errorString = m_bus.errorString();
    return false;
}

bool NetworkManagerMock::stop()
{
    if (m_bus.stopMock(serviceName()))
        return true;
    m_errorString = m_bus.errorString();
    return false;
}

// The entry crosses the bus as one JSON string, so new keys need no change to the D-Bus signature.
// The returned path identifies the profile in later calls and is empty on failure.
QString NetworkManagerMock::addProfile(const QJsonObject& entry)
{
    const QString json = QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact));
    return pathOf(control(QStringLiteral("AddProfile"), {json}));
}

bool NetworkManagerMock::removeProfile(const QString& path)
{
    // The path is wrapped because a bare QString would be sent with D-Bus type s, while an object
    // path has type o. The other methods that wrap their path do so for the same reason.
    return control(QStringLiteral("RemoveProfile"), {QVariant::fromValue(QDBusObjectPath(path))})
               .type() == QDBusMessage::ReplyMessage;
}

bool NetworkManagerMock::renameProfile(const QString& path, const QString& id)
{
    return control(QStringLiteral("RenameProfile"),
                   {QVariant::fromValue(QDBusObjectPath(path)), id})
               .type() == QDBusMessage::ReplyMessage;
}

// The state stays a uint all the way, so it is sent as D-Bus type u; an int would go out as type
// i.
QString NetworkManagerMock::activate(const QString& path, uint state)
{
    return pathOf(control(QStringLiteral("Activate"),
                          {QVariant::fromValue(QDBusObjectPath(path)), state}));
}

bool NetworkManagerMock::setActiveState(const QString& active, uint state)
{
    return control(QStringLiteral("SetActiveState"),
                   {QVariant::fromValue(QDBusObjectPath(active)), state})
               .type() == QDBusMessage::ReplyMessage;
}

bool NetworkManagerMock::refuseUpdates(const QString& errorName)
{
    return control(QStringLiteral("RefuseUpdates"), {errorName}).type()
        == QDBusMessage::ReplyMessage;
}

bool NetworkManagerMock::hold()
{
    return control(QStringLiteral("Hold"), {}).type() == QDBusMessage::ReplyMessage;
}

bool NetworkManagerMock::release()
{
    return control(QStringLiteral("Release"), {}).type() == QDBusMessage::ReplyMessage;
}

// An empty list can mean that there were no updates or that the call failed; in the second case
// control() has just set the error text.
QStringList NetworkManagerMock::updates()
{
    const QDBusMessage reply = control(QStringLiteral("Updates"), {});
    QStringList paths;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return paths;
    // value(0) yields an invalid variant when the reply has no arguments, where at(0) would be out
    // of range; the loop then runs zero times.
    for (const QDBusObjectPath& path :
         qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(0)))
        paths.append(path.path());
    return paths;
}

uint NetworkManagerMock::secretsRead()
{
    // A reply without arguments converts to 0, the same result as a count of zero.
    return control(QStringLiteral("SecretsRead"), {}).arguments().value(0).toUInt();
}

QString NetworkManagerMock::settingsText(const QString& path, const QStringList& leaveOut)
{
    return control(QStringLiteral("SettingsText"),
                   {QVariant::fromValue(QDBusObjectPath(path)), leaveOut})
        .arguments().value(0).toString();
}

QVariant NetworkManagerMock::setting(const QString& path, const QString& setting,
                                     const QString& key)
{
    // Qt D-Bus can unpack the nested map only once its type is registered. Registering it again on
    // later calls does no harm.
    qDBusRegisterMetaType<SettingsMap>();
    QDBusMessage call = QDBusMessage::createMethodCall(
        serviceName(), path, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
        QStringLiteral("GetSettings"));
    const QDBusMessage reply = m_bus.connection().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_errorString = reply.errorMessage();
        return QVariant();
    }
    // A missing section or key gives an invalid QVariant, just as a failed call does, but only the
    // failed call sets the error text.
    return qdbus_cast<SettingsMap>(reply.arguments().value(0)).value(setting).value(key);
}

bool NetworkManagerMock::override(const QString& method, const QString& path,
                                  const QString& kind, const QString& a, const QString& b)
{
    // All five strings are sent even when a and b are empty, so the call has the same signature
    // for every kind.
    return control(QStringLiteral("Override"), {method, path, kind, a, b}).type()
        == QDBusMessage::ReplyMessage;
}

bool NetworkManagerMock::clearOverrides()
{
    return control(QStringLiteral("ClearOverrides"), {}).type() == QDBusMessage::ReplyMessage;
}

bool NetworkManagerMock::holdPath(const QString& path)
{
    return control(QStringLiteral("HoldPath"), {path}).type() == QDBusMessage::ReplyMessage;
}

uint NetworkManagerMock::calls(const QString& method, const QString& path)
{
    return control(QStringLiteral("Calls"), {method, path}).arguments().value(0).toUInt();
}

// Does not block, so the caller's event loop can handle the signals while they are still being
// sent. The timeout is 120000 ms, two minutes, in place of the shorter default. The call bypasses
// control(), so a failure shows up in the returned pending call and not in errorString().
QDBusPendingCall NetworkManagerMock::floodAsync(const QString& active, uint count, uint state)
{
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(),
                                                       QString::fromLatin1(kManagerPath),
                                                       QString::fromLatin1(kMockInterface),
                                                       QStringLiteral("Flood"));
    call.setArguments({QVariant::fromValue(QDBusObjectPath(active)), count, state});
    // Sending them all takes the mock a while.
    return m_bus.connection().asyncCall(call, 120000);
}

// The signature and the value travel as plain strings and not as typed arguments, so a test can
// ask for a signal whose contents do not match what its receiver expects.
bool NetworkManagerMock::emitRaw(const QString& path, const QString& interface,
                                 const QString& member, const QString& signature,
                                 const QString& literal)
{
    return control(QStringLiteral("EmitRaw"),
                   {QVariant::fromValue(QDBusObjectPath(path)), interface, member, signature,
                    literal})
               .type() == QDBusMessage::ReplyMessage;
}

QString NetworkManagerMock::errorString() const
{
    return m_errorString;
}

// Blocks without running the event loop, so slots connected to signals that the mock emits during
// the call run only after control is back in the loop. The reply is returned even when it is an
// error, which is why callers check its type.
QDBusMessage NetworkManagerMock::control(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(),
                                                       QString::fromLatin1(kManagerPath),
                                                       QString::fromLatin1(kMockInterface),
                                                       method);
    call.setArguments(arguments);
    const QDBusMessage reply = m_bus.connection().call(call);
    // The method name goes in front, so a refused call reads like "AddProfile: " followed by the
    // bus's message.
    if (reply.type() != QDBusMessage::ReplyMessage)
        m_errorString = QStringLiteral("%1: %2").arg(method, reply.errorMessage());
    return reply;
}
