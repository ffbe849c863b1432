// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NetworkManagerSiblings.h"

#include "CommonUtils.h"
#include "NmNames.h"
#include "NmResult.h"
#include "NmText.h"
#include "NmWorker.h"
#include "NotifyCodes.h"

#include <memory>

namespace {

// Read here, not by libdbus, which keeps the first system-bus address it saw for the process.
QString systemBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    return address.isEmpty() ? QStringLiteral("unix:path=/var/run/dbus/system_bus_socket")
                             : address;
}

} // namespace

NetworkManagerSiblings::NetworkManagerSiblings(QObject* parent)
    : QObject(parent)
    , m_worker(new NmWorker(&m_exchange, systemBusAddress()))
    , m_dialup(this)
    , m_netConnect(this)
{
    m_thread.setObjectName(QStringLiteral("NetworkManager"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::started, m_worker, &NmWorker::start);
    // The worker is deleted as its thread ends; the destructor deletes it directly only when the
    // thread is not running.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &NmWorker::published, this, &NetworkManagerSiblings::takeLatest);
    // The text for the initial snapshot is the baseline, so adopt() emits statusChanged only when
    // a later text differs from it.
    m_status = statusOf(m_snapshot);
}

NetworkManagerSiblings::~NetworkManagerSiblings()
{
    // The blocking call needs a running event loop in the worker's thread and would deadlock if
    // made from that thread. It returns once stop() has run; quit() and wait() then make sure the
    // thread is over before m_exchange, which the worker points to, is destroyed.
    if (m_thread.isRunning()) {
        m_exchange.requestStop();
        QMetaObject::invokeMethod(m_worker, "stop", Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    } else {
        delete m_worker;
    }
}

void NetworkManagerSiblings::start()
{
    if (m_thread.isRunning())
        return;
    m_thread.start();
    // Blocks the caller for a limited time so that the first snapshot is usually there on return.
    // If it comes later, the published signal brings it through takeLatest().
    m_exchange.waitForSerial(1, NmNames::CallTimeoutMs);
    adopt(m_exchange.latest());
}

NmDialupService* NetworkManagerSiblings::dialup()
{
    return &m_dialup;
}

NmNetConnectSetting* NetworkManagerSiblings::netConnect()
{
    return &m_netConnect;
}

const NmSnapshot& NetworkManagerSiblings::snapshot() const
{
    return m_snapshot;
}

int NetworkManagerSiblings::readResult() const
{
    if (m_snapshot.readable())
        return NmOk;
    // Reached only when the snapshot is not readable, so even Running means that no usable answer
    // is there.
    switch (m_snapshot.service) {
    case NmSnapshot::Running:
    case NmSnapshot::Unknown:
        return NmNoAnswer;
    case NmSnapshot::Denied:
        return NmRefused;
    case NmSnapshot::Absent:
        break;
    }
    return NmNotRunning;
}

// Made anew each time, in the language of the moment.
QString NetworkManagerSiblings::status() const
{
    return statusOf(m_snapshot);
}

QString NetworkManagerSiblings::lastProblem() const
{
    return m_lastProblem;
}

int NetworkManagerSiblings::setDefaultProfile(const QString& id)
{
    return run(NmRequest::SetDefault, id);
}

int NetworkManagerSiblings::applyStoredIpType()
{
    return applyIpType(CommonUtils::GetSettings(QStringLiteral("connectionsetting"),
                                                QStringLiteral("IpType")));
}

// Nothing stored yet is nothing to apply.
int NetworkManagerSiblings::applyIpType(const QString& ipType)
{
    if (ipType.isEmpty())
        return NmOk;
    return run(NmRequest::ApplyIpType, ipType);
}

void NetworkManagerSiblings::takeLatest()
{
    // The signal carries no data, so several queued ones may find the same latest snapshot;
    // adopt() then ignores the repeats by their serial.
    adopt(m_exchange.latest());
}

void NetworkManagerSiblings::flushNotifications()
{
    m_flushPending = false;
    // The flags are copied and cleared before anything is emitted: a listener may call back into
    // run() and adopt a newer snapshot, and clearing them afterwards would lose that change.
    const bool profiles = m_profilesChanged;
    const bool activity = m_activityChanged;
    m_profilesChanged = false;
    m_activityChanged = false;
    if (profiles)
        emit notifyModule(NTF_PROFILES_UPDATED);
    if (activity)
        emit notifyModule(NTF_CONNECTION_STATE_CHANGED);
}

int NetworkManagerSiblings::run(NmRequest::Kind kind, const QString& argument)
{
    // This value stands when the thread is not running, so a call before start() fails with
    // NmNoAnswer.
    int result = NmNoAnswer;
    QString message;
    if (!m_thread.isRunning()) {
        message = QStringLiteral("The NetworkManager siblings are not started.");
    } else {
        // Shared ownership lets the request outlive this call when the wait below gives up first.
        auto request = std::make_shared<NmRequest>();
        request->kind = kind;
        request->argument = argument;
        // The request is queued before the worker is woken, so that processRequests() finds it.
        // The method is called by its name as a string, so renaming it fails at run time, not when
        // compiling.
        m_exchange.submit(request);
        QMetaObject::invokeMethod(m_worker, "processRequests", Qt::QueuedConnection);
        // Giving up does not withdraw the request. The 2 s in the texts is written out, so it must
        // be kept in step with CallTimeoutMs.
        if (!m_exchange.waitFor(request, NmNames::CallTimeoutMs, &result, &message))
            message = kind == NmRequest::SetDefault
                          ? NmText::tr("NetworkManager did not answer within 2 s about \"%1\"; "
                                       "the change may still take effect.").arg(argument)
                          : NmText::tr("NetworkManager did not answer within 2 s; the change "
                                       "may still take effect.");
        // A published signal cannot be delivered while this thread waits, so the snapshot is
        // fetched here and the caller sees the newest known state on return.
        adopt(m_exchange.latest());
    }
    if (result != NmOk) {
        // A later success does not clear this text; it stays until the next failure.
        m_lastProblem = message;
        emit problem(message);
    }
    return result;
}

void NetworkManagerSiblings::adopt(const NmSnapshot& snapshot)
{
    // Only a higher serial is taken: with 5 held, another 5 is ignored, while 8 is compared
    // directly with 5.
    if (snapshot.serial <= m_snapshot.serial)
        return;
    // Both comparisons need the old snapshot, so they come before the assignment. Earlier flags
    // are kept: if serial 6 changes the profiles and 7 only the activity before the flush runs,
    // both codes are sent.
    m_profilesChanged = m_profilesChanged || snapshot.profilesDiffer(m_snapshot);
    m_activityChanged = m_activityChanged || snapshot.activityDiffers(m_snapshot);
    m_snapshot = snapshot;
    const QString status = statusOf(snapshot);
    if (status != m_status) {
        m_status = status;
        emit statusChanged(status);
    }
    // One queued flush serves all changes until it runs, and listeners get the codes from the
    // event loop, not in the middle of a call such as setDefaultProfile().
    if ((m_profilesChanged || m_activityChanged) && !m_flushPending) {
        m_flushPending = true;
        QMetaObject::invokeMethod(this, "flushNotifications", Qt::QueuedConnection);
    }
}

QString NetworkManagerSiblings::statusOf(const NmSnapshot& snapshot)
{
    QStringList lines;
    lines << serviceLine(snapshot);
    if (snapshot.service == NmSnapshot::Running || snapshot.answered)
        lines << answerLines(snapshot);
    // serviceLine() is empty for a running service that answers; without this the text would start
    // with a line break, and a faultless state would not depend on the lines alone.
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

QString NetworkManagerSiblings::serviceLine(const NmSnapshot& snapshot)
{
    // Staleness is tested before the service state, so a late answer is reported even while the
    // service counts as Running.
    if (snapshot.stale) {
        return snapshot.service == NmSnapshot::Running
                   ? QStringLiteral("NetworkManager did not answer within 2 s; the profiles and "
                                    "the connection state shown are the last known ones.")
                   : QStringLiteral("NetworkManager did not answer within 2 s; no profiles are "
                                    "known yet.");
    }
    switch (snapshot.service) {
    case NmSnapshot::Running:
        return QString();
    case NmSnapshot::Unknown:
        return QStringLiteral("Waiting for NetworkManager's first answer.");
    case NmSnapshot::Denied:
        return QStringLiteral("NetworkManager refused to list the connections: %1")
            .arg(snapshot.note);
    case NmSnapshot::Absent:
        break;
    }
    // An earlier answer decides the wording: with one, the old profiles are still shown; without
    // one, there is nothing to list.
    if (snapshot.answered)
        return NmText::tr("NetworkManager is not running; the profiles and the connection state "
                          "shown are its last answer, and no change can be made until it "
                          "returns.");
    return QStringLiteral("NetworkManager is not running: no mobile-broadband profiles can be "
                          "listed or made the default.");
}

namespace {

// The first of what was left out, and how many there are.
QString firstOf(const QStringList& items)
{
    // The list must not be empty, which the callers check. Three items give the first one followed
    // by "(and 2 more)".
    return items.size() == 1 ? items.first()
                             : QStringLiteral("%1 (and %2 more)").arg(items.first())
                                   .arg(items.size() - 1);
}

} // namespace

// What of the answer is left out, and why: one line each.
QStringList NetworkManagerSiblings::answerLines(const NmSnapshot& snapshot)
{
    QStringList lines;
    // Shown only while the service runs, since otherwise no further answers are on their way. With
    // 12 listed and 3 unread it reports 9 of 12.
    if (snapshot.service == NmSnapshot::Running && snapshot.unread > 0)
        lines << NmText::tr("NetworkManager has answered for %1 of %2 connections so far; the "
                            "profile list is incomplete.")
                     .arg(snapshot.listed - snapshot.unread).arg(snapshot.listed);
    if (!snapshot.unexpected.isEmpty())
        lines << NmText::tr("NetworkManager answered in an unexpected form; that part is left "
                            "out: %1").arg(firstOf(snapshot.unexpected));
    if (!snapshot.unreadable.isEmpty())
        lines << NmText::tr("NetworkManager could not give a connection; it is left out: %1")
                     .arg(firstOf(snapshot.unreadable));
    if (!snapshot.overLimit.isEmpty())
        lines << NmText::tr("NetworkManager sent more than the limits allow; that part is left "
                            "out: %1").arg(firstOf(snapshot.overLimit));
    if (snapshot.moreConnections)
        lines << NmText::tr("NetworkManager lists more than %1 connections; the rest are left "
                            "out.").arg(NmNames::MaxConnections);
    if (snapshot.moreActive)
        lines << NmText::tr("NetworkManager lists more than %1 active connections; the rest are "
                            "left out.").arg(NmNames::MaxActiveConnections);
    return lines;
}
