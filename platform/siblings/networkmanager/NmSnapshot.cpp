// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmSnapshot.h"

#include "NmNames.h"
#include "NmResult.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <climits>

// Derives the siblings' answers from one snapshot of NetworkManager's connections, without
// changing it or asking the bus. The default is the automatic profile with the highest priority;
// the lookup by id and the plan for a new default build on that choice. Activity questions look
// only at gsm connections that are activating or activated, and take their ids from the profiles
// where a path matches. Two snapshots are compared by service state and by these same answers, so
// other differences go unnoticed.
QStringList NmSnapshot::profileNames() const
{
    QStringList names;
    for (const NmProfile& profile : profiles)
        names.append(profile.id);
    QCollator collator{QLocale()};
    std::stable_sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return names;
}

int NmSnapshot::defaultIndex() const
{
    int best = -1;
    for (int i = 0; i < profiles.size(); ++i) {
        if (!profiles.at(i).autoconnect)
            continue;
        // Strictly greater, so priorities 5, 9, 9 give index 1 and not 2.
        if (best < 0 || profiles.at(i).priority > profiles.at(best).priority)
            best = i;
    }
    return best;
}

QString NmSnapshot::defaultName() const
{
    const int index = defaultIndex();
    return index < 0 ? QString() : profiles.at(index).id;
}

namespace {

bool isLiveGsm(const NmActiveConnection& connection)
{
    return connection.type == QLatin1String(NmNames::TypeGsm)
        && (connection.state == NM_ACTIVE_CONNECTION_STATE_ACTIVATING
            || connection.state == NM_ACTIVE_CONNECTION_STATE_ACTIVATED);
}

} // namespace

bool NmSnapshot::isActive(const QString& id) const
{
    for (const NmActiveConnection& connection : active) {
        if (isLiveGsm(connection) && (id.isEmpty() || idOfActive(connection) == id))
            return true;
    }
    return false;
}

int NmSnapshot::indexForId(const QString& id) const
{
    // Ids need not be unique. With the same id at 0 and 2 and the default at 2, this gives 2; the
    // loop below alone would give 0.
    const int current = defaultIndex();
    if (current >= 0 && profiles.at(current).id == id)
        return current;
    for (int i = 0; i < profiles.size(); ++i) {
        if (profiles.at(i).id == id)
            return i;
    }
    return -1;
}

bool NmSnapshot::readable() const
{
    // An older answer still counts while the service is unknown or absent, but not after a
    // refusal.
    return service == Running || (answered && service != Denied);
}

bool NmSnapshot::changeable() const
{
    return service == Running && !stale && unread == 0;
}

NmSnapshot::DefaultPlan NmSnapshot::planDefault(const QString& id) const
{
    DefaultPlan plan;
    // Priorities read before the service stopped answering may no longer be the ones it has,
    // and one not read yet may be above the one planned.
    if (service == Running && (stale || unread > 0)) {
        plan.result = NmNoAnswer;
        return plan;
    }
    if (service != Running) {
        plan.result = service == Denied ? NmRefused : service == Unknown ? NmNoAnswer
                                                                         : NmNotRunning;
        return plan;
    }
    plan.index = indexForId(id);
    if (plan.index < 0) {
        plan.result = NmUnknownProfile;
        return plan;
    }
    // INT_MIN stands for no other profile. Others count even when they do not connect
    // automatically.
    int highestOther = INT_MIN;
    for (int i = 0; i < profiles.size(); ++i) {
        if (i != plan.index)
            highestOther = std::max(highestOther, profiles.at(i).priority);
    }
    const NmProfile& target = profiles.at(plan.index);
    const bool above = highestOther == INT_MIN || target.priority > highestOther;
    // A tie is not enough: target 5 against 5 or 3 gives 6 and an update; target 5 against 3 alone
    // stays 5.
    plan.priority = above ? target.priority : highestOther + 1;
    if (plan.priority > NmNames::AutoconnectPriorityMax) {
        plan.result = NmPriorityExhausted;
        return plan;
    }
    plan.needsUpdate = !target.autoconnect || !above;
    return plan;
}

bool NmSnapshot::profilesDiffer(const NmSnapshot& other) const
{
    return service != other.service || profileNames() != other.profileNames()
        || defaultName() != other.defaultName();
}

bool NmSnapshot::activityDiffers(const NmSnapshot& other) const
{
    return service != other.service || isActive(QString()) != other.isActive(QString())
        || activeIds() != other.activeIds();
}

QString NmSnapshot::idOfActive(const NmActiveConnection& connection) const
{
    // The path identifies the connection; its own id serves only when no profile has that path.
    for (const NmProfile& profile : profiles) {
        if (profile.path == connection.connectionPath)
            return profile.id;
    }
    return connection.id;
}

QStringList NmSnapshot::activeIds() const
{
    QStringList ids;
    for (const NmActiveConnection& connection : active) {
        if (isLiveGsm(connection))
            ids.append(idOfActive(connection));
    }
    // Sorted so that a mere change of order in the active list is no difference.
    ids.sort();
    return ids;
}
