// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "BareSignalReceiver.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QVariantMap>
#include <QMetaObject>

#include <utility>

namespace {

// Receives modem signals on a private bus connection served by the receiver's own thread. start()
// moves the object to that thread and subscribes there, so the slots and the callback run on it;
// stop() unsubscribes on the same thread before ending it. The connection name is fixed, so two
// receivers must not be active at once.
const QString kConnection = QStringLiteral("bench-bare-receiver");
const QString kService = QStringLiteral("org.freedesktop.ModemManager1");
const QString kModemInterface = QStringLiteral("org.freedesktop.ModemManager1.Modem");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

BareSignalReceiver::BareSignalReceiver(const QString& busAddress,
                                       std::function<void(int)> onSignal, bool properties)
    : m_busAddress(busAddress)
    , m_onSignal(std::move(onSignal))
    , m_properties(properties)
    , m_bus(kConnection)
{
}

BareSignalReceiver::~BareSignalReceiver()
{
    stop();
}

// The thread must run before the blocking call, which waits for its event loop. Blocking also
// keeps ok alive while subscribe() writes to it. After a false result the thread still runs until
// stop().
bool BareSignalReceiver::start()
{
    m_thread.start();
    moveToThread(&m_thread);
    bool ok = false;
    QMetaObject::invokeMethod(this, [this, &ok] { subscribe(&ok); }, Qt::BlockingQueuedConnection);
    return ok;
}

// Does nothing when the thread is not running, so the destructor may follow an explicit stop.
// Calling it from the callback would deadlock, as the thread would wait for itself.
void BareSignalReceiver::stop()
{
    if (!m_thread.isRunning())
        return;
    QMetaObject::invokeMethod(this, [this] { unsubscribe(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void BareSignalReceiver::subscribe(bool* ok)
{
    m_bus = QDBusConnection::connectToBus(m_busAddress, kConnection);
    *ok = m_bus.isConnected()
          && m_bus.connect(kService, QString(), kModemInterface, QStringLiteral("StateChanged"),
                           this, SLOT(onStateChanged(QDBusMessage)));
    // The empty object path matches every modem.
    if (*ok && m_properties)
        *ok = m_bus.connect(kService, QString(), kPropertiesInterface,
                            QStringLiteral("PropertiesChanged"), this,
                            SLOT(onPropertiesChanged(QDBusMessage)));
}

void BareSignalReceiver::unsubscribe()
{
    m_bus.disconnect(kService, QString(), kModemInterface, QStringLiteral("StateChanged"), this,
                     SLOT(onStateChanged(QDBusMessage)));
    m_bus.disconnect(kService, QString(), kPropertiesInterface,
                     QStringLiteral("PropertiesChanged"), this,
                     SLOT(onPropertiesChanged(QDBusMessage)));
    QDBusConnection::disconnectFromBus(kConnection);
    // Drops the last reference held here; the connection closes only when none is left.
    m_bus = QDBusConnection(QString());
}

void BareSignalReceiver::onStateChanged(const QDBusMessage& message)
{
    // The arguments are old state, new state and reason, so index 1 is the new state.
    if (message.signature() == QLatin1String("iiu"))
        m_onSignal(message.arguments().at(1).toInt());
}

void BareSignalReceiver::onPropertiesChanged(const QDBusMessage& message)
{
    if (message.signature() != QLatin1String("sa{sv}as"))
        return;
    QVariantMap changed;
    message.arguments().at(1).value<QDBusArgument>() >> changed;
    // A change that does not carry State gives an invalid value and no callback.
    const QVariant state = changed.value(QStringLiteral("State"));
    if (state.isValid())
        m_onSignal(state.toInt());
}
