// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ModemManagerWatcher.h"

#include "EventCoalescer.h"
#include "EventDispatcher.h"
#include "ModemCache.h"
#include "ModemObjects.h"

#include <ModemManager.h>

#include <QAtomicInt>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {

const QString kService = QStringLiteral(MM_DBUS_SERVICE);
const QString kManagerPath = QStringLiteral(MM_DBUS_PATH);
const QString kModemInterface = QStringLiteral(MM_DBUS_INTERFACE_MODEM);
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
// The service answers from memory; a reply that takes longer means it is stuck.
const int kCallTimeoutMs = 5000;

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("connectmgr-devsrv-modemmanager-%1")
        .arg(counter.fetchAndAddRelaxed(1));
}

DevSrvSystem::BusStatus statusOf(const QDBusError& error)
{
    // Without auto-start the bus answers NameHasNoOwner for a service that is not running.
    if (error.type() == QDBusError::ServiceUnknown
            || error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return DevSrvSystem::NoService;
    if (error.type() == QDBusError::AccessDenied)
        return DevSrvSystem::NoPermission;
    return DevSrvSystem::Failed;
}

// The bus signals the watcher follows; the same table unsubscribes, so that no signal hook of
// the connection still names the watcher once it is gone.
struct Subscription
{
    const char* path;   // nullptr: every object of the service
    const char* interface;
    const char* signal;
    const char* slot;
};

const Subscription kSubscriptions[] = {
    {MM_DBUS_PATH, "org.freedesktop.DBus.ObjectManager", "InterfacesAdded",
     SLOT(onInterfacesAdded(QDBusMessage))},
    {MM_DBUS_PATH, "org.freedesktop.DBus.ObjectManager", "InterfacesRemoved",
     SLOT(onInterfacesRemoved(QDBusMessage))},
    {nullptr, MM_DBUS_INTERFACE_MODEM, "StateChanged", SLOT(onStateChanged(QDBusMessage))},
    {nullptr, "org.freedesktop.DBus.Properties", "PropertiesChanged",
     SLOT(onPropertiesChanged(QDBusMessage))},
};

QString text(const char* value)
{
    return value ? QString::fromLatin1(value) : QString();
}

// The error's name and text come from the bus: bounded like any text from it.
std::string describe(const QDBusError& error)
{
    ModemObjects::Problems ignored;
    return ModemObjects::boundedText(error.name() + QStringLiteral(": ") + error.message(),
                                     &ignored);
}

} // namespace

ModemManagerWatcher::ModemManagerWatcher(ModemCache& cache, const QString& busAddress)
    : m_cache(cache)
    , m_busAddress(busAddress)
    , m_connectionName(nextConnectionName())
    , m_bus(m_connectionName)
    , m_events(new EventCoalescer([](int32_t event) { EventDispatcher::instance().post(event); },
                                  [&cache] { return cache.chosenUsable(); }, this))
{
}

ModemManagerWatcher::~ModemManagerWatcher()
{
    stop();
}

// QtDBus deletes a closed connection later on its own thread and walks its signal hooks and
// pending calls again there, after this watcher may be gone: none may be left naming it. The
// connection is closed while m_bus still holds it, and only then let go.
void ModemManagerWatcher::stop()
{
    unsubscribe();
    qDeleteAll(findChildren<QDBusPendingCallWatcher*>(QString(), Qt::FindDirectChildrenOnly));
    delete m_serviceWatcher;
    m_serviceWatcher = nullptr;
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_bus = QDBusConnection(QString());
}

void ModemManagerWatcher::start()
{
    m_bus = QDBusConnection::connectToBus(m_busAddress, m_connectionName);
    if (!m_bus.isConnected()) {
        m_cache.setStatus(DevSrvSystem::NoBus, describe(m_bus.lastError()));
        return;
    }
    // Every subscription is in place before the first question, so no change falls between
    // the answer and the signals.
    m_serviceWatcher = new QDBusServiceWatcher(kService, m_bus,
                                               QDBusServiceWatcher::WatchForOwnerChange);
    connect(m_serviceWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &ModemManagerWatcher::onOwnerChanged);
    if (!subscribe()) {
        m_cache.setStatus(DevSrvSystem::Failed, describe(m_bus.lastError()));
        return;
    }
    fill();
}

bool ModemManagerWatcher::subscribe()
{
    for (const Subscription& subscription : kSubscriptions) {
        if (!m_bus.connect(kService, text(subscription.path), text(subscription.interface),
                           text(subscription.signal), this, subscription.slot))
            return false;
    }
    return true;
}

// Also after the bus went away: its hooks stay until they are undone. Hooks never made are
// not found and change nothing.
void ModemManagerWatcher::unsubscribe()
{
    for (const Subscription& subscription : kSubscriptions) {
        m_bus.disconnect(kService, text(subscription.path), text(subscription.interface),
                         text(subscription.signal), this, subscription.slot);
    }
}

// Asks for every modem; never starts the service when it is not running.
void ModemManagerWatcher::fill()
{
    m_filled = false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kManagerPath, kObjectManager,
                                                       QStringLiteral("GetManagedObjects"));
    call.setAutoStartService(false);
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    pending->setProperty("fill", QVariant::fromValue<qulonglong>(++m_fill));
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            &ModemManagerWatcher::onManagedObjects);
}

void ModemManagerWatcher::onManagedObjects(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    if (call->property("fill").toULongLong() != m_fill)
        return;
    const QDBusMessage reply = call->reply();
    if (reply.type() != QDBusMessage::ReplyMessage) {
        const QDBusError error(reply);
        m_cache.setStatus(statusOf(error), describe(error));
        return;
    }
    ModemObjects::Problems problems;
    const std::vector<DevSrvSystem::Modem> modems = ModemObjects::managedModems(reply, &problems);
    m_cache.replaceModems(modems, problems.unexpected, problems.overLimit);
    m_filled = true;
    m_events->addNow(ZOLT_EVENT_DEV_CHANGE_6011);
    m_cache.markAnswered();
}

void ModemManagerWatcher::onOwnerChanged(const QString& service, const QString& oldOwner,
                                         const QString& newOwner)
{
    if (service != kService)
        return;
    if (!oldOwner.isEmpty())
        serviceGone();
    if (!newOwner.isEmpty()) {
        m_cache.setStatus(DevSrvSystem::Starting);
        fill();
    }
}

void ModemManagerWatcher::serviceGone()
{
    const bool wasFilled = m_filled;
    ++m_fill;
    m_filled = false;
    m_cache.setStatus(DevSrvSystem::NoService);
    m_events->clear();
    if (wasFilled)
        m_events->add(ZOLT_EVENT_DEV_CHANGE_6011);
}

void ModemManagerWatcher::raise(int32_t event)
{
    if (m_filled && event != 0)
        m_events->add(event);
}

bool ModemManagerWatcher::expect(const QDBusMessage& message, const char* signature)
{
    if (message.signature() == QLatin1String(signature))
        return true;
    m_cache.noteUnexpected();
    return false;
}

void ModemManagerWatcher::note(bool unexpected, bool overLimit)
{
    if (unexpected)
        m_cache.noteUnexpected();
    if (overLimit)
        m_cache.noteOverLimit();
}

int32_t ModemManagerWatcher::stateEvent(int32_t before, int32_t after)
{
    if (before == after)
        return 0;
    const bool initialised = before < MM_MODEM_STATE_DISABLED && after >= MM_MODEM_STATE_DISABLED;
    return initialised ? ZOLT_EVENT_DEV_DEVICE_INIT_FINISH : ZOLT_EVENT_DEV_CHANGE_6016;
}

void ModemManagerWatcher::onInterfacesAdded(const QDBusMessage& message)
{
    if (!expect(message, "oa{sa{sv}}"))
        return;
    const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
    const QVariant interfaces = message.arguments().at(1);
    DevSrvSystem::Modem modem;
    if (interfaces.userType() != qMetaTypeId<QDBusArgument>())
        return;
    ModemObjects::Problems problems;
    const bool isModem =
        ModemObjects::readModem(path, interfaces.value<QDBusArgument>(), &modem, &problems);
    note(problems.unexpected, problems.overLimit);
    if (isModem && m_cache.putModem(modem))
        raise(ZOLT_EVENT_DEV_CHANGE_6011);
}

void ModemManagerWatcher::onInterfacesRemoved(const QDBusMessage& message)
{
    if (!expect(message, "oas"))
        return;
    const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
    const QStringList interfaces = message.arguments().at(1).toStringList();
    uint32_t index = 0;
    if (!interfaces.contains(kModemInterface) || !ModemObjects::modemIndex(path, &index))
        return;
    if (m_cache.removeModem(index))
        raise(ZOLT_EVENT_DEV_CHANGE_6011);
}

bool ModemManagerWatcher::modemOf(const QDBusMessage& message, uint32_t* index) const
{
    return ModemObjects::modemIndex(message.path(), index);
}

// The daemon sends PropertiesChanged(State) first and StateChanged after it; either one may
// come alone. Each is compared with the state the cache holds, so the second of the pair finds
// nothing new and raises nothing.
void ModemManagerWatcher::onStateChanged(const QDBusMessage& message)
{
    uint32_t index = 0;
    if (!expect(message, "iiu") || !modemOf(message, &index))
        return;
    const int32_t newState = message.arguments().at(1).toInt();
    int32_t before = 0;
    const bool known = m_cache.changeModem(index, [newState, &before](DevSrvSystem::Modem& modem) {
        before = modem.state;
        modem.state = newState;
    });
    if (known && m_cache.isChosen(index))
        raise(stateEvent(before, newState));
}

void ModemManagerWatcher::onPropertiesChanged(const QDBusMessage& message)
{
    uint32_t index = 0;
    if (!expect(message, "sa{sv}as") || !modemOf(message, &index)
            || message.arguments().at(0).toString() != kModemInterface)
        return;
    const QVariant argument = message.arguments().at(1);
    if (argument.userType() != qMetaTypeId<QDBusArgument>())
        return;
    const QDBusArgument changed = argument.value<QDBusArgument>();
    ModemObjects::Problems problems;
    int changes = 0;
    int32_t before = 0;
    int32_t after = 0;
    const bool known = m_cache.changeModem(index, [&](DevSrvSystem::Modem& modem) {
        before = modem.state;
        changes = ModemObjects::applyProperties(changed, &modem, &problems);
        after = modem.state;
    });
    note(problems.unexpected, problems.overLimit);
    if (!known || !m_cache.isChosen(index))
        return;
    if (changes & ModemObjects::StateChanged)
        raise(stateEvent(before, after));
    if (changes & (ModemObjects::PortsChanged | ModemObjects::FamiliesChanged))
        raise(ZOLT_EVENT_DEV_CHANGE_6016);
}
