// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ModemManagerMock.h"

#include "PrivateBus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Root of the modem paths, and the object that receives the control calls.
const QString kManagerPath = QStringLiteral("/org/freedesktop/ModemManager1");
// The interface python-dbusmock adds to its objects for steering them, separate from the
// ModemManager interfaces the code under test talks to.
const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

} // namespace

// Keeps only a reference, so the bus has to outlive the mock.
ModemManagerMock::ModemManagerMock(PrivateBus& bus)
    : m_bus(bus)
{
}

QString ModemManagerMock::serviceName()
{
    return QStringLiteral("org.freedesktop.ModemManager1");
}

QString ModemManagerMock::templatePath()
{
    return QStringLiteral(CONNECTMGR_DBUSMOCK_DIR "/modemmanager.py");
}

// Index 0 gives "/org/freedesktop/ModemManager1/Modem/0".
QString ModemManagerMock::modemPath(uint index)
{
    return kManagerPath + QStringLiteral("/Modem/") + QString::number(index);
}

QVariantMap ModemManagerMock::ports(const QStringList& namesAndTypes)
{
    QVariantMap map;
    for (const QString& entry : namesAndTypes) {
        const int colon = entry.indexOf(QLatin1Char(':'));
        // An entry such as "ttyUSB2:3" becomes the key "ttyUSB2" with the unsigned value 3.
        // Without a colon the whole entry is the key and the value is 0, as it is for a type that
        // is not a number. A repeated name keeps the last value.
        map.insert(entry.left(colon), entry.mid(colon + 1).toUInt());
    }
    return map;
}

bool ModemManagerMock::start(const QString& parametersJson)
{
    if (m_bus.startMock(templatePath(), serviceName(), parametersJson))
        return true;
    // The message is copied only on failure and a later success does not clear it, so
    // errorString() means something only right after a call that returned false.
    m_errorString = m_bus.errorString();
    return false;
}

bool ModemManagerMock::stop()
{
    if (m_bus.stopMock(serviceName()))
        return true;
    m_errorString = m_bus.errorString();
    return false;
}

bool ModemManagerMock::startEmpty(const QString& parametersJson)
{
    // Text that is not a JSON object parses to an empty one, so the result is then just
    // {"exportLater":true}. Other parameters are kept, and an exportLater given by the caller is
    // overwritten.
    QJsonObject parameters = QJsonDocument::fromJson(parametersJson.toUtf8()).object();
    parameters.insert(QStringLiteral("exportLater"), true);
    return start(QString::fromUtf8(QJsonDocument(parameters).toJson(QJsonDocument::Compact)));
}

bool ModemManagerMock::exportModems()
{
    return control(QStringLiteral("ExportModems"), {});
}

bool ModemManagerMock::addModem(uint index, int state, const QVariantMap& ports,
                                uint ipFamilies)
{
    // The C++ types decide the D-Bus signature: index and ipFamilies travel as unsigned, state as
    // signed. Changing a parameter's type here changes what the template's method receives.
    return control(QStringLiteral("AddModem"), {index, state, ports, ipFamilies});
}

bool ModemManagerMock::removeModem(uint index)
{
    return control(QStringLiteral("RemoveModem"), {index});
}

bool ModemManagerMock::setState(uint index, int state)
{
    // The suffix keeps the last argument unsigned on the bus, where a plain 0 would be sent as a
    // signed integer.
    return control(QStringLiteral("SetModemState"), {index, state, 0u});
}

bool ModemManagerMock::setPorts(uint index, const QVariantMap& ports)
{
    return control(QStringLiteral("SetModemPorts"), {index, ports});
}

bool ModemManagerMock::setIpFamilies(uint index, uint ipFamilies)
{
    return control(QStringLiteral("SetModemIpFamilies"), {index, ipFamilies});
}

bool ModemManagerMock::addInterface(uint index, const QString& interface)
{
    return control(QStringLiteral("AddModemInterface"), {index, interface});
}

bool ModemManagerMock::rawStateChanged(uint index, int oldState, int newState)
{
    return control(QStringLiteral("EmitRawStateChanged"), {index, oldState, newState});
}

bool ModemManagerMock::stateBurst(uint index, uint count)
{
    return control(QStringLiteral("EmitStateBurst"), {index, count});
}

bool ModemManagerMock::stateProperty(uint index, int state)
{
    return control(QStringLiteral("EmitStateProperty"), {index, state});
}

bool ModemManagerMock::setLock(uint index, uint lock, uint failedReason)
{
    return control(QStringLiteral("SetModemLock"), {index, lock, failedReason});
}

bool ModemManagerMock::enterPin(uint index)
{
    return control(QStringLiteral("EnterPin"), {index});
}

bool ModemManagerMock::churnInterfaces(uint index)
{
    return control(QStringLiteral("ChurnInterfaces"), {index});
}

bool ModemManagerMock::unlock(uint index)
{
    // The three steps run in this order and stop at the first failure, whose message remains in
    // errorString(). Steps already done are not undone.
    return enterPin(index) && churnInterfaces(index) && setState(index, 3);
}

bool ModemManagerMock::setManagedObjectsReply(const QString& kind, uint count)
{
    return control(QStringLiteral("SetManagedObjectsReply"), {kind, count});
}

bool ModemManagerMock::rawSignal(const QString& kind, uint index, uint count)
{
    return control(QStringLiteral("EmitRawSignal"), {kind, index, count});
}

bool ModemManagerMock::stateFlood(uint index, uint count, int low, int high, int finalState)
{
    return control(QStringLiteral("EmitStateFlood"), {index, count, low, high, finalState});
}

// Returns the names of the methods called on the object at the path, in the order of the mock's
// log. The ok pointer is written unconditionally and must not be null. It also tells an empty log
// from a failed request, since both return an empty list.
QStringList ModemManagerMock::calls(const QString& path, bool* ok)
{
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), path, kMockInterface,
                                                       QStringLiteral("GetCalls"));
    const QDBusMessage reply = m_bus.connection().call(call);
    QStringList names;
    *ok = reply.type() == QDBusMessage::ReplyMessage;
    if (!*ok) {
        m_errorString = reply.errorMessage();
        return names;
    }
    // a(tsav): (time, method name, arguments)
    const QDBusArgument log = reply.arguments().value(0).value<QDBusArgument>();
    log.beginArray();
    while (!log.atEnd()) {
        qulonglong time = 0;
        QString name;
        QVariantList arguments;
        log.beginStructure();
        // All three fields have to be read in the order of the signature, even though only the
        // name is kept, because the argument stream cannot be read selectively.
        log >> time >> name >> arguments;
        log.endStructure();
        names << name;
    }
    log.endArray();
    return names;
}

QString ModemManagerMock::errorString() const
{
    return m_errorString;
}

// The methods that steer the mock end here. The call waits for the reply, so when it returns true
// the template's method has finished. Signals it sent may still be waiting for this thread's event
// loop.
bool ModemManagerMock::control(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), kManagerPath,
                                                       kMockInterface, method);
    call.setArguments(arguments);
    // Allows two minutes, far more than the D-Bus default, so that long-running requests such as
    // large bursts do not time out. Block waits without running the event loop, so no slots of
    // this thread run in between.
    const QDBusMessage reply = m_bus.connection().call(call, QDBus::Block, 120000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // The method name goes in front, because many wrappers share this path and the bus error alone
    // would not say which one failed.
    m_errorString = method + QStringLiteral(": ") + reply.errorMessage();
    return false;
}
