// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmWorker.h"

#include "NmExchange.h"
#include "NmNames.h"
#include "NmReader.h"
#include "NmResult.h"
#include "NmText.h"

#include <QAtomicInt>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QTimer>

#include <new>

namespace {

// How long something that timed out is left alone. Until then its slow mark keeps step() from
// picking it again.
const int kRetryAfterSlowMs = 1000;
// While a reading takes long, what has answered is shown this often.
const int kPublishEveryMs = 250;
// Rounds setDefault() may take when the connection turns out to have changed between the plan and
// the fresh reading.
const int kPlanAttempts = 3;

// Gives each worker a bus connection of its own. connectToBus() hands back the existing connection
// for a name already in use, so two workers with one name would share it, and stop() of one would
// close it for both. The counter is atomic, so workers made on different threads still get
// different names.
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("connectmgr-networkmanager-%1").arg(counter.fetchAndAddRelaxed(1));
}

// A null pointer gives a null string, which is how a subscription without a path comes to match
// every object.
QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

// The 2 s is written into the text, here and in readFresh() and refusal(), and does not follow
// NmNames::CallTimeoutMs; change them together.
QString noAnswerText()
{
    return QStringLiteral("NetworkManager did not answer within 2 s");
}

// The bus signals the worker follows; the same table unsubscribes, so that no signal hook of
// the connection is left naming the worker once it is gone. The slots take no arguments or
// the message itself, so that a signal of any form reaches them and none is read unchecked.
struct Subscription
{
    const char* path;   // nullptr: every object of the service
    const char* interface;
    const char* signal;
    // A SLOT() string is looked up at run time, so renaming a slot or changing its arguments
    // breaks the hook without a compile error.
    const char* slot;
};

const Subscription kSubscriptions[] = {
    {NM_DBUS_PATH_SETTINGS, NM_DBUS_INTERFACE_SETTINGS, "NewConnection", SLOT(listChanged())},
    {NM_DBUS_PATH_SETTINGS, NM_DBUS_INTERFACE_SETTINGS, "ConnectionRemoved",
     SLOT(listChanged())},
    {nullptr, NM_DBUS_INTERFACE_SETTINGS_CONNECTION, "Updated",
     SLOT(connectionUpdated(QDBusMessage))},
    {nullptr, NM_DBUS_INTERFACE_ACTIVE_CONNECTION, "StateChanged", SLOT(activityChanged())},
    {nullptr, NmNames::PropertiesInterface, "PropertiesChanged",
     SLOT(propertiesChanged(QDBusMessage))},
};

// Why a change cannot be made from this snapshot.
QString unavailableText(const NmSnapshot& snapshot)
{
    // A running service gets here only when its list is stale or a connection is unread, which is
    // a missing answer too.
    if (snapshot.service == NmSnapshot::Running || snapshot.service == NmSnapshot::Unknown)
        return noAnswerText();
    if (snapshot.service == NmSnapshot::Denied)
        return QStringLiteral("NetworkManager refused to list the connections");
    return QStringLiteral("NetworkManager is not running");
}

} // namespace

// Only stores its arguments; m_bus is an unconnected placeholder. The timers and the connection
// are made in start(), which must run on the thread this object lives in, because a QTimer can
// only be started from its own thread.
NmWorker::NmWorker(NmExchange* exchange, const QString& busAddress)
    : m_exchange(exchange)
    , m_busAddress(busAddress)
    , m_connectionName(nextConnectionName())
    , m_bus(QString())
{
}

void NmWorker::start()
{
    // QtDBus can marshal the nested settings map only once its type is registered; update()
    // depends on this.
    qDBusRegisterMetaType<NmSettingsMap>();
    m_stepTimer = new QTimer(this);
    m_stepTimer->setSingleShot(true);
    // A zero interval gives one step per turn of the event loop, so that signals and queued calls
    // get their turn between two blocking calls.
    m_stepTimer->setInterval(0);
    connect(m_stepTimer, &QTimer::timeout, this, &NmWorker::advance);
    m_mergeTimer = new QTimer(this);
    m_mergeTimer->setSingleShot(true);
    connect(m_mergeTimer, &QTimer::timeout, this, &NmWorker::takeChanges);
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(kRetryAfterSlowMs);
    connect(m_retryTimer, &QTimer::timeout, this, &NmWorker::retrySlow);
    // Started before the first publish(), so that advance() has a valid time to measure from.
    m_sincePublish.start();

    m_bus = QDBusConnection::connectToBus(m_busAddress, m_connectionName);
    // Without a bus there is nothing to watch or retry. Absent is published once, and advance()
    // and resume() return at once from then on.
    if (!m_bus.isConnected()) {
        m_service = NmSnapshot::Absent;
        publish();
        return;
    }
    m_watcher = new QDBusServiceWatcher(text(NM_DBUS_SERVICE), m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &NmWorker::serviceOwnerChanged);
    // Before the first reading, so that a change made while the list is being read is announced
    // and marks it for another reading.
    subscribe();
    advance();
}

// The order matters: timers first, so that no further step starts, then the signal hooks and the
// watcher, and the connection they use last.
void NmWorker::stop()
{
    for (QTimer* timer : {m_stepTimer, m_mergeTimer, m_retryTimer}) {
        if (timer)
            timer->stop();
    }
    unsubscribe();
    delete m_watcher;
    m_watcher = nullptr;
    // Closed while m_bus still holds it: QtDBus deletes the connection later on its own thread
    // and walks its signal hooks again there, after this worker may be gone. None may be left.
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_bus = QDBusConnection(QString());
}

// No exception leaves the thread's event loop; a request that meets one gets a result.
void NmWorker::processRequests()
{
    while (std::shared_ptr<NmRequest> request = m_exchange->take()) {
        QString message;
        // Set beforehand: an exception skips the assignment below, and finish() then reports this
        // value.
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
    resume();
}

// After a request, what it left unread or unanswered is read in the background as usual.
void NmWorker::resume()
{
    // While the service is away, serviceOwnerChanged() is what starts the reading again.
    if (!m_bus.isConnected() || m_service == NmSnapshot::Absent)
        return;
    if (anySlow() && m_retryTimer && !m_retryTimer->isActive())
        m_retryTimer->start();
    const bool dirty = m_listDirty || m_activeDirty || !nextToRead().isEmpty();
    if (dirty && m_stepTimer && !m_stepTimer->isActive())
        m_stepTimer->start();
}

// A new daemon may reuse the old one's paths for other connections: nothing of the old is
// kept, but the last answer stays shown until the new one has been read.
void NmWorker::serviceOwnerChanged(const QString& name, const QString& oldOwner,
                                   const QString& newOwner)
{
    Q_UNUSED(name);
    Q_UNUSED(oldOwner);
    // An empty new owner means that the name has left the bus. A handover from one daemon to the
    // next has a new owner and is treated below as a fresh start.
    if (newOwner.isEmpty()) {
        serviceGone(QString());
        return;
    }
    forgetAll();
    if (m_stepTimer && !m_stepTimer->isActive())
        m_stepTimer->start();
}

// Like the other signal handlers, it only sets a pending mark. takeChanges() turns the marks into
// dirty ones after the burst, or catchUp() does so at once when a request needs them.
void NmWorker::listChanged()
{
    m_pendingList = true;
    noteChange();
}

void NmWorker::connectionUpdated(const QDBusMessage& message)
{
    if (message.path().size() > NmNames::MaxTextLength)
        return;
    // Once the set is full this handler adds no more paths. m_pendingAll then makes
    // absorbPending() mark every known entry dirty, so no update is lost; some connections are
    // merely read once more than needed.
    if (m_pendingPaths.size() < NmNames::MaxConnections)
        m_pendingPaths.insert(message.path());
    else
        m_pendingAll = true;
    noteChange();
}

void NmWorker::activityChanged()
{
    m_pendingActive = true;
    noteChange();
}

// NetworkManager announces many property changes; only these three change what the siblings
// answer. A signal of another form is not read.
void NmWorker::propertiesChanged(const QDBusMessage& message)
{
    if (message.signature() != QLatin1String("sa{sv}as") || message.arguments().size() != 3)
        return;
    const QString interface = message.arguments().at(0).toString();
    // The map arrives as a QDBusArgument, which qdbus_cast unpacks; QVariant::toMap() would give
    // an empty map.
    const QVariantMap changed = qdbus_cast<QVariantMap>(message.arguments().at(1));
    // Only the presence of the property counts. Its new value is not taken from the signal but
    // read from the service later.
    if (interface == QLatin1String(NM_DBUS_INTERFACE)
        && changed.contains(QStringLiteral("ActiveConnections")))
        m_pendingActive = true;
    else if (interface == QLatin1String(NM_DBUS_INTERFACE_ACTIVE_CONNECTION)
             && changed.contains(QStringLiteral("State")))
        m_pendingActive = true;
    else if (interface == QLatin1String(NM_DBUS_INTERFACE_SETTINGS)
             && changed.contains(QStringLiteral("Connections")))
        m_pendingList = true;
    else
        return;
    noteChange();
}

// Each signal pushes the reading back until the signals pause, but never further than
// MergeAtMostMs from the first of the burst.
void NmWorker::noteChange()
{
    if (!m_mergeTimer)
        return;
    // An invalid clock means that no burst is open; takeChanges() and catchUp() invalidate it to
    // close one.
    if (!m_burst.isValid())
        m_burst.start();
    const qint64 left = NmNames::MergeAtMostMs - m_burst.elapsed();
    // Starting an active timer restarts it. With 30 ms left of the limit and a longer QuietMs the
    // wait is 30 ms; past the limit the negative rest is raised to 0 and the timer fires on the
    // next turn.
    m_mergeTimer->start(int(qBound(qint64(0), left, qint64(NmNames::QuietMs))));
}

void NmWorker::takeChanges()
{
    m_burst.invalidate();
    absorbPending();
    // An active step timer is left alone: step() looks for work afresh each time and so finds the
    // new marks by itself.
    if (m_stepTimer && !m_stepTimer->isActive())
        m_stepTimer->start();
}

void NmWorker::absorbPending()
{
    // Dirty marks are only added here, never cleared. That is left to the readings, so work still
    // open from an earlier burst is not lost.
    if (m_pendingList)
        m_listDirty = true;
    if (m_pendingActive)
        m_activeDirty = true;
    // A pending path without an entry has no effect here; nextToRead() offers a listed path that
    // has no entry anyway.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (m_pendingAll || m_pendingPaths.contains(it.key()))
            it->dirty = true;
    }
    m_pendingList = false;
    m_pendingActive = false;
    m_pendingAll = false;
    m_pendingPaths.clear();
}

// Drops what was read and marks both lists dirty, but does not publish. m_answered is left as it
// is, for readList() to settle.
void NmWorker::forgetAll()
{
    m_service = NmSnapshot::Unknown;
    m_stale = false;
    m_note.clear();
    m_listDirty = true;
    m_activeDirty = true;
    m_listSlow = false;
    m_activeSlow = false;
    m_listed.clear();
    m_entries.clear();
    m_active.clear();
    m_moreConnections = false;
    m_moreActive = false;
    m_listProblem.clear();
    m_activeProblem.clear();
}

// One call (or one group of calls for the active connections) at a time; what has answered is
// shown now and then while the rest is read.
void NmWorker::advance()
{
    if (!m_bus.isConnected())
        return;
    // A pass runs from the first step until nothing is left to read. Its clock holds back the
    // intermediate snapshots, so that a quick pass is published once, when it is complete.
    if (!m_inPass) {
        m_inPass = true;
        m_pass.start();
    }
    bool more = false;
    try {
        more = step();
    } catch (const std::bad_alloc&) {
        // The pass is given up and the retry timer starts another. Work not finished still carries
        // its dirty or unread mark.
        m_inPass = false;
        m_retryTimer->start();
        return;
    }
    // serviceGone() has already published and stopped the timers; starting one here would ask a
    // service that is away.
    if (m_service == NmSnapshot::Absent) {
        m_inPass = false;
        return;
    }
    if (more) {
        m_stepTimer->start();
        // Both clocks must reach the limit. A pass of 200 ms is shown only at its end; a longer
        // one is shown after the first step that ends past 250 ms, and then no more often than
        // that.
        if (m_pass.elapsed() >= kPublishEveryMs && m_sincePublish.elapsed() >= kPublishEveryMs)
            publish();
        return;
    }
    m_inPass = false;
    publish();
    // step() does not count what timed out as work, so the pass ends without it. The retry timer
    // opens the next one.
    if (anySlow())
        m_retryTimer->start();
}

// Clearing the slow marks is enough: a timeout leaves the dirty or unread mark in place, so step()
// finds the same work again.
void NmWorker::retrySlow()
{
    m_listSlow = false;
    m_activeSlow = false;
    for (Entry& entry : m_entries)
        entry.slow = false;
    if (!m_stepTimer->isActive())
        m_stepTimer->start();
}

// Does the next piece of work and tells whether to come back for more. The list goes first because
// it decides which connections there are to read; each of these takes a step of its own, and the
// active connections come last. False means that nothing is left to do now or that the service
// cannot be asked.
bool NmWorker::step()
{
    if (m_listDirty && !m_listSlow)
        return readList();
    const QString next = nextToRead();
    if (!next.isEmpty())
        return readEntry(next);
    if (m_activeDirty && !m_activeSlow)
        return readActive();
    return false;
}

// The first listed connection that still has to be read, or an empty string. Slow ones are passed
// over until retrySlow(), since one that hangs would otherwise be offered again and again and hold
// up those behind it.
QString NmWorker::nextToRead() const
{
    for (const QString& path : m_listed) {
        const auto it = m_entries.constFind(path);
        if (it == m_entries.cend())
            return path;
        if (!it->slow && (it->state == Entry::Unread || it->dirty))
            return path;
    }
    return QString();
}

bool NmWorker::anySlow() const
{
    if (m_listSlow || m_activeSlow)
        return true;
    for (const Entry& entry : m_entries) {
        if (entry.slow)
            return true;
    }
    return false;
}

// Returns false only when there is no point in going on: the service is gone or has refused the
// list. A timeout gives true, so that the connections already known are still read.
bool NmWorker::readList()
{
    const QDBusMessage reply =
        call(text(NM_DBUS_PATH_SETTINGS), NM_DBUS_INTERFACE_SETTINGS, "ListConnections");
    switch (failureOf(reply)) {
    case NoFailure:
        break;
    case Slow:
        // The connections known stay shown, marked as the last answer; the rest goes on.
        m_listSlow = true;
        m_stale = true;
        m_note = describe(reply);
        return true;
    case Gone:
        serviceGone(describe(reply));
        return false;
    // Any other error counts as a refusal by the whole service. The dirty marks that forgetAll()
    // sets are cleared again, or the steps would repeat the refused call without end; a later
    // signal or a new owner sets them anew.
    default:
        forgetAll();
        m_service = NmSnapshot::Denied;
        m_note = describe(reply);
        // The content has just been emptied, so no older answer is left for readable() to offer if
        // the service then goes away.
        m_answered = false;
        m_listDirty = false;
        m_activeDirty = false;
        return false;
    }
    QStringList paths;
    QString detail;
    const NmReader::Outcome outcome =
        NmReader::paths(reply, NmNames::MaxConnections, &paths, &m_moreConnections, &detail);
    // A reply that is no error shows that the service runs, even if its form is unexpected, and
    // ends the stale state.
    m_service = NmSnapshot::Running;
    m_answered = true;
    m_stale = false;
    m_note.clear();
    m_listDirty = false;
    m_listKind = outcome;
    m_listProblem = outcome == NmReader::Read ? QString()
                                              : QStringLiteral("ListConnections: %1").arg(detail);
    if (outcome == NmReader::Unexpected)
        paths.clear();
    // Connections still listed keep their entries, so only new and dirty ones are asked. With A
    // and B known and B, C, C listed, B stays as it was, C gets one default entry and A is dropped
    // by the swap.
    QHash<QString, Entry> kept;
    QStringList listed;
    for (const QString& path : paths) {
        if (kept.contains(path))
            continue;
        kept.insert(path, m_entries.value(path));
        listed.append(path);
    }
    m_entries.swap(kept);
    m_listed = listed;
    return true;
}

// Returns false only when the service is gone. In the other cases the entry ends up read, failed,
// slow or removed, and nextToRead() does not offer it again for now.
bool NmWorker::readEntry(const QString& path)
{
    const QDBusMessage reply = call(path, NM_DBUS_INTERFACE_SETTINGS_CONNECTION, "GetSettings");
    // Creates the entry if there is none, so that a first reading that times out has a place for
    // its slow mark. The reference is void after the removal in the Skip case.
    Entry& entry = m_entries[path];
    switch (failureOf(reply)) {
    case NoFailure:
        break;
    case Slow:
        entry.slow = true;
        return true;
    case Gone:
        serviceGone(describe(reply));
        return false;
    case Skip:
        // Removed between the listing and the reading.
        m_entries.remove(path);
        m_listed.removeAll(path);
        return true;
    default:
        // InvalidConnection included: the daemon gives it for a connection it cannot give.
        entry.state = Entry::Failed;
        entry.dirty = false;
        // No outcome of the reader but an error of the service; current() files it under
        // unreadable.
        entry.kind = -1;
        entry.problem = QStringLiteral("%1: %2").arg(path, describe(reply));
        return true;
    }
    NmSettingsMap settings;
    QString detail;
    const NmReader::Outcome outcome = NmReader::settings(reply, &settings, &detail);
    if (outcome != NmReader::Read) {
        entry.state = Entry::Failed;
        entry.dirty = false;
        entry.slow = false;
        entry.kind = outcome;
        entry.problem = QStringLiteral("GetSettings of %1: %2").arg(path, detail);
        return true;
    }
    setEntry(path, settings);
    return true;
}

// Shared by the background reading, readFresh() and update(). Connections of other types are kept
// as well, so that they are not asked again in every pass; current() leaves them out of the
// profiles.
void NmWorker::setEntry(const QString& path, const NmSettingsMap& settings)
{
    Entry& entry = m_entries[path];
    entry.state = Entry::Read;
    entry.dirty = false;
    entry.slow = false;
    entry.problem.clear();
    entry.kind = NmReader::Read;
    entry.gsm = NmRules::typeOf(settings) == QLatin1String(NmNames::TypeGsm);
    entry.profile = NmRules::profileFrom(path, settings);
}

// Reads the list of active connections and the properties of each as one group. They are gathered
// in a local list that replaces m_active only at the end, so a timeout or a lost service halfway
// leaves the previous list in place.
bool NmWorker::readActive()
{
    const QDBusMessage reply =
        call(text(NM_DBUS_PATH), NmNames::PropertiesInterface, "Get",
             {text(NM_DBUS_INTERFACE), QStringLiteral("ActiveConnections")});
    switch (failureOf(reply)) {
    case NoFailure:
        break;
    case Slow:
        m_activeSlow = true;
        return true;
    case Gone:
        serviceGone(describe(reply));
        return false;
    // After a refusal no connection is taken as active. The mark is cleared so that the call is
    // not repeated until a signal asks for it.
    default:
        m_active.clear();
        m_activeDirty = false;
        return true;
    }
    QStringList paths;
    QString detail;
    m_activeKind = NmReader::pathsInVariant(reply, NmNames::MaxActiveConnections, &paths,
                                            &m_moreActive, &detail);
    m_activeProblem = m_activeKind == NmReader::Read
                          ? QString()
                          : QStringLiteral("ActiveConnections: %1").arg(detail);
    if (m_activeKind == NmReader::Unexpected)
        paths.clear();
    QList<NmActiveConnection> active;
    for (const QString& path : paths) {
        const QDBusMessage properties = call(path, NmNames::PropertiesInterface, "GetAll",
                                             {text(NM_DBUS_INTERFACE_ACTIVE_CONNECTION)});
        const Failure failure = failureOf(properties);
        if (failure == Slow) {
            m_activeSlow = true;
            return true;
        }
        if (failure == Gone) {
            serviceGone(describe(properties));
            return false;
        }
        // Any other error, such as an object that went away after the listing, costs only this one
        // connection.
        if (failure != NoFailure)
            continue;
        NmActiveConnection connection;
        connection.path = path;
        const NmReader::Outcome outcome = NmReader::active(properties, &connection, &detail);
        if (outcome != NmReader::Read) {
            // There is room for one problem, so a later one replaces an earlier one.
            m_activeKind = outcome;
            m_activeProblem = QStringLiteral("GetAll of %1: %2").arg(path, detail);
            continue;
        }
        active.append(connection);
    }
    m_active = active;
    m_activeDirty = false;
    return true;
}

// What is known stays, marked as the last answer; nothing is asked until the service is back.
void NmWorker::serviceGone(const QString& note)
{
    for (QTimer* timer : {m_stepTimer, m_retryTimer}) {
        if (timer)
            timer->stop();
    }
    m_inPass = false;
    m_service = NmSnapshot::Absent;
    // Absent already says that the content is old; the stale mark is for a service that may still
    // answer.
    m_stale = false;
    m_note = note;
    publish();
}

// The serial rises with each snapshot, and the snapshot is handed over before the signal is
// emitted, so a receiver does not look for it too early.
void NmWorker::publish()
{
    NmSnapshot snapshot = current();
    snapshot.serial = ++m_serial;
    m_exchange->publish(snapshot);
    m_sincePublish.restart();
    emit published();
}

// Builds a snapshot from the members alone, without a bus call; the request methods use it to
// plan, and publish() to show.
NmSnapshot NmWorker::current() const
{
    NmSnapshot snapshot;
    snapshot.service = m_service;
    snapshot.stale = m_stale;
    snapshot.answered = m_answered;
    snapshot.note = m_note;
    snapshot.listed = m_listed.size();
    snapshot.moreConnections = m_moreConnections;
    snapshot.moreActive = m_moreActive;
    snapshot.active = m_active;
    const auto note = [&snapshot](int kind, const QString& problem) {
        if (problem.isEmpty())
            return;
        if (kind == NmReader::Unexpected)
            snapshot.unexpected << problem;
        else if (kind == NmReader::OverLimit)
            snapshot.overLimit << problem;
        else
            snapshot.unreadable << problem;
    };
    note(m_listKind, m_listProblem);
    note(m_activeKind, m_activeProblem);
    // Going through m_listed and not through the hash keeps the service's order, which decides
    // ties in NmSnapshot::defaultIndex().
    for (const QString& path : m_listed) {
        static const Entry unknown;
        const auto it = m_entries.constFind(path);
        const Entry& entry = it == m_entries.cend() ? unknown : *it;
        // A failed connection is reported but not counted as unread, so it alone does not make
        // changeable() false.
        if (entry.state == Entry::Failed) {
            note(entry.kind, entry.problem);
            continue;
        }
        // A connection read earlier whose new reading timed out counts as unread, yet its last
        // known profile is still listed below.
        if (entry.state == Entry::Unread || entry.slow)
            ++snapshot.unread;
        if (entry.state == Entry::Read && entry.gsm)
            snapshot.profiles.append(entry.profile);
    }
    return snapshot;
}

void NmWorker::subscribe()
{
    for (const Subscription& subscription : kSubscriptions) {
        m_bus.connect(text(NM_DBUS_SERVICE), text(subscription.path),
                      text(subscription.interface), text(subscription.signal), this,
                      subscription.slot);
    }
}

// The arguments must be the same as in subscribe(), since QtDBus finds the hook to remove by
// comparing them.
void NmWorker::unsubscribe()
{
    for (const Subscription& subscription : kSubscriptions) {
        m_bus.disconnect(text(NM_DBUS_SERVICE), text(subscription.path),
                         text(subscription.interface), text(subscription.signal), this,
                         subscription.slot);
    }
}

// Blocks the worker's thread until the reply or the timeout. Failures come back as error messages,
// which the callers sort with failureOf().
QDBusMessage NmWorker::call(const QString& path, const char* interface, const char* method,
                            const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(text(NM_DBUS_SERVICE), path,
                                                          text(interface), text(method));
    // Disconnected is read as Gone by failureOf(), so while stopping each caller ends by its usual
    // path for a lost service and no further timeout is waited for.
    if (m_exchange->stopping())
        return message.createErrorReply(QDBusError::Disconnected, QStringLiteral("stopping"));
    message.setArguments(arguments);
    return m_bus.call(message, QDBus::Block, NmNames::CallTimeoutMs);
}

// Sorts errors by what the caller can do: Slow may be asked again, Gone ends the reading, and Skip
// concerns a single object. Denied and Refused have no case of their own in the readings and take
// the default branches.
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
    // QDBusError has no type for this error, so it is told by its name.
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return Gone;
    return Refused;
}

// The service's own words, kept and shown: no longer than any other text from the bus.
QString NmWorker::describe(const QDBusMessage& reply)
{
    const auto bounded = [](const QString& text) {
        return text.size() <= NmNames::MaxTextLength
                   ? text
                   : text.left(NmNames::MaxTextLength) + QStringLiteral("...");
    };
    // Both texts go into a single arg() call. With two calls in a row, a %2 within the service's
    // message would be replaced as well.
    return QStringLiteral("%1 (%2)").arg(bounded(reply.errorMessage()),
                                         bounded(reply.errorName()));
}

// Signals not yet taken over and connections not yet read are read now, so that a change is
// planned from what the service has. False when it could not all be read.
bool NmWorker::catchUp()
{
    m_burst.invalidate();
    if (m_mergeTimer)
        m_mergeTimer->stop();
    absorbPending();
    // Unlike step(), this asks for the list even if it is marked slow. A timeout gives true here
    // too, but leaves the stale mark that makes changeable() false at the end.
    if (m_listDirty && !readList())
        return false;
    // Comes to an end because a path that was read, failed, timed out or was removed is not
    // offered again. Connections already marked slow are not asked, but count as unread in the
    // result.
    for (QString next = nextToRead(); !next.isEmpty(); next = nextToRead()) {
        if (!readEntry(next))
            return false;
    }
    publish();
    return current().changeable();
}

int NmWorker::setDefault(const QString& id, QString* message)
{
    // The result is not needed: planDefault() finds the same gaps in the snapshot and tells them
    // apart for the messages below.
    catchUp();
    for (int attempt = 0; attempt < kPlanAttempts; ++attempt) {
        const NmSnapshot snapshot = current();
        const NmSnapshot::DefaultPlan plan = snapshot.planDefault(id);
        switch (plan.result) {
        case NmOk:
            break;
        case NmUnknownProfile:
            *message = QStringLiteral("NetworkManager has no mobile-broadband connection \"%1\"; "
                                      "the default is unchanged.").arg(id);
            return plan.result;
        case NmPriorityExhausted:
            *message = QStringLiteral("Another mobile-broadband connection already has the "
                                      "highest autoconnect priority (%1); \"%2\" was not made "
                                      "the default.")
                           .arg(NmNames::AutoconnectPriorityMax).arg(id);
            return plan.result;
        case NmNotRunning:
            *message = NmText::tr("NetworkManager is not running; \"%1\" was not changed.")
                           .arg(id);
            return plan.result;
        case NmNoAnswer:
            *message = NmText::tr("NetworkManager did not answer in time for every "
                                  "connection; \"%1\" was not changed.").arg(id);
            return plan.result;
        // Left for a service that refused the list, which the plan reports as NmRefused.
        default:
            *message = unavailableText(snapshot) + QStringLiteral("; the default profile could "
                                                                  "not be set.");
            return plan.result;
        }
        const NmProfile target = snapshot.profiles.at(plan.index);
        NmSettingsMap settings;
        NmProfile fresh;
        const int read = readFresh(target, true, &settings, &fresh, message);
        if (read != NmOk)
            return read;
        // Changed since it was read: planned again from what it is now.
        if (fresh != target)
            continue;
        // Checked only after the fresh reading, so that success without an update rests on what
        // the service has now and not on the snapshot.
        if (!plan.needsUpdate)
            return NmOk;
        return update(target, NmRules::withDefault(settings, plan.priority), true, message);
    }
    *message = NmText::tr("NetworkManager did not answer in time for every connection; \"%1\" "
                          "was not changed.").arg(id);
    // Reached when the connection differed from its plan in every attempt.
    return NmNoAnswer;
}

int NmWorker::applyIpType(const QString& ipType, QString* message)
{
    NmRules::IpMethods methods;
    // Checked before catchUp(), so that a value that cannot be used costs no bus call.
    if (!NmRules::ipMethodsFor(ipType, &methods)) {
        *message = QStringLiteral("The stored IP type \"%1\" is none of 0, 2 and 3; no "
                                  "connection was changed.").arg(ipType);
        return NmBadIpType;
    }
    catchUp();
    const NmSnapshot snapshot = current();
    if (!snapshot.changeable()) {
        *message = unavailableText(snapshot) + QStringLiteral("; the IP type was not applied.");
        if (snapshot.service == NmSnapshot::Denied)
            return NmRefused;
        return snapshot.service == NmSnapshot::Absent ? NmNotRunning : NmNoAnswer;
    }
    const int index = snapshot.defaultIndex();
    if (index < 0) {
        *message = QStringLiteral("No mobile-broadband connection connects automatically; the "
                                  "IP type was not applied.");
        return NmNoDefault;
    }
    const NmProfile target = snapshot.profiles.at(index);
    NmSettingsMap settings;
    NmProfile fresh;
    // Other than in setDefault(), a profile that has changed meanwhile is not planned again: the
    // methods are put into the fresh settings whatever they are, and only the choice of the
    // connection rests on the snapshot.
    const int read = readFresh(target, false, &settings, &fresh, message);
    if (read != NmOk)
        return read;
    // Nothing is sent when the methods are already in place.
    if (NmRules::hasIpMethods(settings, methods))
        return NmOk;
    return update(fresh, NmRules::withIpMethods(settings, methods), false, message);
}

// The settings a change is made from are read at that moment: the change sends them back
// whole, and the page is then shown what NetworkManager really has.
int NmWorker::readFresh(const NmProfile& target, bool makesDefault, NmSettingsMap* settings,
                        NmProfile* fresh, QString* message)
{
    const QDBusMessage reply =
        call(target.path, NM_DBUS_INTERFACE_SETTINGS_CONNECTION, "GetSettings");
    // Not left to refusal(), whose text for a timeout says that the change may still take effect;
    // at this point none has been sent. The pending path has the connection read again in the
    // background.
    if (failureOf(reply) == Slow) {
        m_pendingPaths.insert(target.path);
        noteChange();
        *message = NmText::tr("NetworkManager did not answer within 2 s about \"%1\"; it was "
                              "not changed.").arg(target.id);
        return NmNoAnswer;
    }
    if (failureOf(reply) != NoFailure)
        return refusal(reply, target.id, makesDefault, message);
    QString detail;
    if (NmReader::settings(reply, settings, &detail) != NmReader::Read) {
        *message = NmText::tr("NetworkManager answered in an unexpected form about \"%1\" "
                              "(%2); it was not changed.").arg(target.id, detail);
        return NmRefused;
    }
    // Stored before any change is made, so that setDefault() can plan its next attempt from it and
    // the entry is current even if the update fails.
    setEntry(target.path, *settings);
    *fresh = NmRules::profileFrom(target.path, *settings);
    publish();
    return NmOk;
}

int NmWorker::update(const NmProfile& target, const NmSettingsMap& settings, bool makesDefault,
                     QString* message)
{
    // Update replaces the whole connection, so the map must hold all the settings that were read
    // and not just the altered ones.
    const QDBusMessage reply = call(target.path, NM_DBUS_INTERFACE_SETTINGS_CONNECTION, "Update",
                                    {QVariant::fromValue(settings)});
    if (failureOf(reply) != NoFailure) {
        // It may still take effect: read again once the service answers.
        if (failureOf(reply) == Slow) {
            m_pendingPaths.insert(target.path);
            noteChange();
        }
        return refusal(reply, target.id, makesDefault, message);
    }
    // The settings sent are taken as the new state without reading them back; an Updated signal
    // has them read later.
    setEntry(target.path, settings);
    publish();
    return NmOk;
}

// Turns a failed reply into a result and a message. For a lost service it also changes the
// worker's state, since serviceGone() stops the timers and publishes.
int NmWorker::refusal(const QDBusMessage& failed, const QString& id, bool makesDefault,
                      QString* message)
{
    switch (failureOf(failed)) {
    // Comes only from update(), since readFresh() handles its own timeouts.
    case Slow:
        *message = NmText::tr("NetworkManager did not answer within 2 s about \"%1\"; the "
                              "change may still take effect.").arg(id);
        return NmNoAnswer;
    case Gone:
        serviceGone(describe(failed));
        *message = NmText::tr("NetworkManager is not running; \"%1\" was not changed.").arg(id);
        return NmNotRunning;
    default:
        *message = makesDefault
                       ? NmText::tr("NetworkManager refused to make \"%1\" the default: %2")
                             .arg(id, describe(failed))
                       : NmText::tr("NetworkManager refused to change the IP type of \"%1\": %2")
                             .arg(id, describe(failed));
        return NmRefused;
    }
}
