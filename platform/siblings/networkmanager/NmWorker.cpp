// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmWorker.h"

#include "NmExchange.h"
#include "NmNames.h"
#include "NmResult.h"

#include <QAtomicInt>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>

#include <new>

namespace {

const int kRetryAfterSlowMs = 1000;

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("connectmgr-networkmanager-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

QList<QDBusObjectPath> pathsIn(const QVariant& value)
{
    return qdbus_cast<QList<QDBusObjectPath>>(value);
}

QString noAnswerText()
{
    return QStringLiteral("NetworkManager did not answer within 2 s");
}

// The bus signals the worker follows; the same table unsubscribes, so that no signal hook of
// the connection is left naming the worker once it is gone.
struct Subscription
{
    const char* path;   // nullptr: every object of the service
    const char* interface;
    const char* signal;
    const char* slot;
};

const Subscription kSubscriptions[] = {
    {NM_DBUS_PATH_SETTINGS, NM_DBUS_INTERFACE_SETTINGS, "NewConnection", SLOT(scheduleRefresh())},
    {NM_DBUS_PATH_SETTINGS, NM_DBUS_INTERFACE_SETTINGS, "ConnectionRemoved",
     SLOT(scheduleRefresh())},
    {nullptr, NM_DBUS_INTERFACE_SETTINGS_CONNECTION, "Updated", SLOT(scheduleRefresh())},
    {nullptr, NM_DBUS_INTERFACE_ACTIVE_CONNECTION, "StateChanged", SLOT(scheduleRefresh())},
    {nullptr, NmNames::PropertiesInterface, "PropertiesChanged",
     SLOT(propertiesChanged(QString,QVariantMap,QStringList))},
};

// Why a change cannot be made from this snapshot.
QString unavailableText(const NmSnapshot& snapshot)
{
    if (snapshot.stale || snapshot.service == NmSnapshot::Unknown)
        return noAnswerText();
    if (snapshot.service == NmSnapshot::Denied)
        return QStringLiteral("NetworkManager refused to list the connections");
    return QStringLiteral("NetworkManager is not running");
}

} // namespace

NmWorker::NmWorker(NmExchange* exchange, const QString& busAddress)
    : m_exchange(exchange)
    , m_busAddress(busAddress)
    , m_connectionName(nextConnectionName())
    , m_bus(QString())
{
}

void NmWorker::start()
{
    qDBusRegisterMetaType<NmSettingsMap>();
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(0);
    connect(m_refreshTimer, &QTimer::timeout, this, &NmWorker::refresh);
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(kRetryAfterSlowMs);
    connect(m_retryTimer, &QTimer::timeout, this, &NmWorker::refresh);

    m_bus = QDBusConnection::connectToBus(m_busAddress, m_connectionName);
    if (!m_bus.isConnected()) {
        NmSnapshot absent;
        absent.service = NmSnapshot::Absent;
        publish(absent);
        return;
    }
    m_watcher = new QDBusServiceWatcher(text(NM_DBUS_SERVICE), m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &NmWorker::serviceOwnerChanged);
    subscribe();
    refresh();
}

void NmWorker::stop()
{
    if (m_refreshTimer)
        m_refreshTimer->stop();
    if (m_retryTimer)
        m_retryTimer->stop();
    unsubscribe();
    delete m_watcher;
    m_watcher = nullptr;
    // Closed while m_bus still holds it: QtDBus deletes the connection later on its own thread
    // and walks its signal hooks again there, after this worker may be gone. None may be left.
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_bus = QDBusConnection(QString());
}

void NmWorker::scheduleRefresh()
{
    if (m_refreshTimer && !m_refreshTimer->isActive())
        m_refreshTimer->start();
}

// No exception leaves the thread's event loop; a request that meets one gets a result.
void NmWorker::processRequests()
{
    while (std::shared_ptr<NmRequest> request = m_exchange->take()) {
        QString message;
        int result = NmOutOfMemory;
        try {
            result = request->kind == NmRequest::SetDefault
                         ? setDefault(request->argument, &message)
                         : applyIpType(request->argument, &message);
        } catch (const std::bad_alloc&) {
            message = QStringLiteral("Out of memory while changing NetworkManager's connection.");
        }
        m_exchange->finish(request, result, message);
    }
}

void NmWorker::serviceOwnerChanged(const QString& name, const QString& oldOwner,
                                   const QString& newOwner)
{
    Q_UNUSED(name);
    Q_UNUSED(oldOwner);
    if (!newOwner.isEmpty()) {
        scheduleRefresh();
        return;
    }
    NmSnapshot absent;
    absent.service = NmSnapshot::Absent;
    publish(absent);
}

// NetworkManager announces many property changes; only these three change what the siblings
// answer.
void NmWorker::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                 const QStringList& invalidated)
{
    Q_UNUSED(invalidated);
    const bool relevant =
        (interface == QLatin1String(NM_DBUS_INTERFACE)
         && changed.contains(QStringLiteral("ActiveConnections")))
        || (interface == QLatin1String(NM_DBUS_INTERFACE_ACTIVE_CONNECTION)
            && changed.contains(QStringLiteral("State")))
        || (interface == QLatin1String(NM_DBUS_INTERFACE_SETTINGS)
            && changed.contains(QStringLiteral("Connections")));
    if (relevant)
        scheduleRefresh();
}

void NmWorker::refresh()
{
    try {
        refreshNow();
    } catch (const std::bad_alloc&) {
        m_retryTimer->start();
    }
}

void NmWorker::subscribe()
{
    for (const Subscription& subscription : kSubscriptions) {
        m_bus.connect(text(NM_DBUS_SERVICE), text(subscription.path),
                      text(subscription.interface), text(subscription.signal), this,
                      subscription.slot);
    }
}

void NmWorker::unsubscribe()
{
    for (const Subscription& subscription : kSubscriptions) {
        m_bus.disconnect(text(NM_DBUS_SERVICE), text(subscription.path),
                         text(subscription.interface), text(subscription.signal), this,
                         subscription.slot);
    }
}

QDBusMessage NmWorker::call(const QString& path, const char* interface, const char* method,
                            const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(text(NM_DBUS_SERVICE), path,
                                                          text(interface), text(method));
    if (m_exchange->stopping())
        return message.createErrorReply(QDBusError::Disconnected, QStringLiteral("stopping"));
    message.setArguments(arguments);
    return m_bus.call(message, QDBus::Block, NmNames::CallTimeoutMs);
}

NmWorker::Failure NmWorker::failureOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return NoFailure;
    switch (QDBusError(reply).type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return Slow;
    case QDBusError::ServiceUnknown:
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
        return Gone;
    case QDBusError::AccessDenied:
        return Denied;
    case QDBusError::UnknownObject:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
        return Skip;
    default:
        break;
    }
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return Gone;
    // Removed between the listing and the reading.
    if (reply.errorName().endsWith(QLatin1String(".InvalidConnection")))
        return Skip;
    return Refused;
}

QString NmWorker::describe(const QDBusMessage& reply)
{
    return QStringLiteral("%1 (%2)").arg(reply.errorMessage(), reply.errorName());
}

bool NmWorker::readProfiles(QList<NmProfile>* profiles, QDBusMessage* failed)
{
    const QDBusMessage reply =
        call(text(NM_DBUS_PATH_SETTINGS), NM_DBUS_INTERFACE_SETTINGS, "ListConnections");
    if (failureOf(reply) != NoFailure) {
        *failed = reply;
        return false;
    }
    for (const QDBusObjectPath& path : pathsIn(reply.arguments().value(0))) {
        NmSettingsMap settings;
        if (!readSettings(path.path(), &settings, failed)) {
            if (failureOf(*failed) == Skip)
                continue;
            return false;
        }
        if (NmRules::typeOf(settings) == QLatin1String(NmNames::TypeGsm))
            profiles->append(NmRules::profileFrom(path.path(), settings));
    }
    return true;
}

bool NmWorker::readActive(QList<NmActiveConnection>* active, QDBusMessage* failed)
{
    const QDBusMessage reply =
        call(text(NM_DBUS_PATH), NmNames::PropertiesInterface, "Get",
             {text(NM_DBUS_INTERFACE), QStringLiteral("ActiveConnections")});
    if (failureOf(reply) != NoFailure) {
        *failed = reply;
        return false;
    }
    const QVariant paths = qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant();
    for (const QDBusObjectPath& path : pathsIn(paths)) {
        const QDBusMessage properties = call(path.path(), NmNames::PropertiesInterface, "GetAll",
                                             {text(NM_DBUS_INTERFACE_ACTIVE_CONNECTION)});
        const Failure failure = failureOf(properties);
        if (failure == Skip)
            continue;
        if (failure != NoFailure) {
            *failed = properties;
            return false;
        }
        const QVariantMap values = qdbus_cast<QVariantMap>(properties.arguments().value(0));
        NmActiveConnection connection;
        connection.path = path.path();
        connection.type = values.value(QStringLiteral("Type")).toString();
        connection.state = values.value(QStringLiteral("State")).toUInt();
        connection.connectionPath =
            qvariant_cast<QDBusObjectPath>(values.value(QStringLiteral("Connection"))).path();
        connection.id = values.value(QStringLiteral("Id")).toString();
        active->append(connection);
    }
    return true;
}

bool NmWorker::readSettings(const QString& path, NmSettingsMap* settings, QDBusMessage* failed)
{
    const QDBusMessage reply = call(path, NM_DBUS_INTERFACE_SETTINGS_CONNECTION, "GetSettings");
    if (failureOf(reply) != NoFailure) {
        *failed = reply;
        return false;
    }
    *settings = qdbus_cast<NmSettingsMap>(reply.arguments().value(0));
    return true;
}

bool NmWorker::refreshNow()
{
    if (m_refreshTimer)
        m_refreshTimer->stop();
    if (!m_bus.isConnected())
        return false;
    NmSnapshot snapshot;
    snapshot.service = NmSnapshot::Running;
    QDBusMessage failed;
    if (!readProfiles(&snapshot.profiles, &failed) || !readActive(&snapshot.active, &failed)) {
        publishFailure(failed);
        return false;
    }
    publish(snapshot);
    return true;
}

void NmWorker::publish(NmSnapshot snapshot)
{
    snapshot.serial = m_snapshot.serial + 1;
    m_snapshot = snapshot;
    m_exchange->publish(snapshot);
    emit published();
}

// A service that is slow keeps the last known content, marked stale, and is asked again soon;
// one that is gone or refuses to be read leaves nothing to answer from.
void NmWorker::publishFailure(const QDBusMessage& failed)
{
    const Failure failure = failureOf(failed);
    if (failure == Slow) {
        NmSnapshot stale = m_snapshot;
        stale.stale = true;
        stale.note = describe(failed);
        publish(stale);
        m_retryTimer->start();
        return;
    }
    NmSnapshot empty;
    empty.service = failure == Gone ? NmSnapshot::Absent : NmSnapshot::Denied;
    empty.note = describe(failed);
    publish(empty);
}

int NmWorker::setDefault(const QString& id, QString* message)
{
    refreshNow();
    const NmSnapshot::DefaultPlan plan = m_snapshot.planDefault(id);
    switch (plan.result) {
    case NmOk:
        break;
    case NmUnknownProfile:
        *message = QStringLiteral("NetworkManager has no mobile-broadband connection \"%1\"; "
                                  "the default is unchanged.").arg(id);
        return plan.result;
    case NmPriorityExhausted:
        *message = QStringLiteral("Another mobile-broadband connection already has the highest "
                                  "autoconnect priority (%1); \"%2\" was not made the default.")
                       .arg(NmNames::AutoconnectPriorityMax).arg(id);
        return plan.result;
    default:
        *message = unavailableText(m_snapshot) + QStringLiteral("; the default profile could "
                                                                "not be set.");
        return plan.result;
    }
    if (!plan.needsUpdate)
        return NmOk;
    const NmProfile target = m_snapshot.profiles.at(plan.index);
    NmSettingsMap settings;
    QDBusMessage failed;
    if (!readSettings(target.path, &settings, &failed))
        return answerFor(failed, target.id, message);
    return update(target, NmRules::withDefault(settings, plan.priority), message);
}

int NmWorker::applyIpType(const QString& ipType, QString* message)
{
    NmRules::IpMethods methods;
    if (!NmRules::ipMethodsFor(ipType, &methods)) {
        *message = QStringLiteral("The stored IP type \"%1\" is none of 0, 2 and 3; no "
                                  "connection was changed.").arg(ipType);
        return NmBadIpType;
    }
    refreshNow();
    if (m_snapshot.service != NmSnapshot::Running || m_snapshot.stale) {
        *message = unavailableText(m_snapshot) + QStringLiteral("; the IP type was not applied.");
        return m_snapshot.stale ? NmNoAnswer : NmNotRunning;
    }
    const int index = m_snapshot.defaultIndex();
    if (index < 0) {
        *message = QStringLiteral("No mobile-broadband connection connects automatically; the "
                                  "IP type was not applied.");
        return NmNoDefault;
    }
    const NmProfile target = m_snapshot.profiles.at(index);
    NmSettingsMap settings;
    QDBusMessage failed;
    if (!readSettings(target.path, &settings, &failed))
        return answerFor(failed, target.id, message);
    if (NmRules::hasIpMethods(settings, methods))
        return NmOk;
    return update(target, NmRules::withIpMethods(settings, methods), message);
}

int NmWorker::update(const NmProfile& profile, const NmSettingsMap& settings, QString* message)
{
    const QDBusMessage reply = call(profile.path, NM_DBUS_INTERFACE_SETTINGS_CONNECTION, "Update",
                                    {QVariant::fromValue(settings)});
    if (failureOf(reply) != NoFailure)
        return answerFor(reply, profile.id, message);
    refreshNow();
    return NmOk;
}

int NmWorker::answerFor(const QDBusMessage& failed, const QString& what, QString* message) const
{
    switch (failureOf(failed)) {
    case Slow:
        *message = noAnswerText() + QStringLiteral(" about \"%1\"; the change may still take "
                                                   "effect.").arg(what);
        return NmNoAnswer;
    case Gone:
        *message = QStringLiteral("NetworkManager is not running; \"%1\" was not changed.")
                       .arg(what);
        return NmNotRunning;
    default:
        *message = QStringLiteral("NetworkManager refused to change \"%1\": %2")
                       .arg(what, describe(failed));
        return NmRefused;
    }
}
