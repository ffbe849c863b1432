// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "SiblingsExport.h"
#include "NmActiveConnection.h"
#include "NmProfile.h"

#include <QList>
#include <QStringList>

// What the profile siblings know of NetworkManager at one moment: its gsm connections in the
// order NetworkManager lists them and its active connections. The rules of the siblings'
// answers are read off it, so that they hold whether it is fresh or the last known one.
class HOSTSIBLINGS_EXPORT NmSnapshot
{
public:
    enum Service { Unknown, Running, Absent, Denied };

    // The change that makes one connection the default: its new autoconnect priority, and
    // whether it needs an update at all.
    struct DefaultPlan {
        int result = 0;
        int index = -1;
        int priority = 0;
        bool needsUpdate = false;
    };

    Service service = Unknown;
    bool stale = false;           // the last refresh did not answer; the content is older
    bool answered = false;        // the content is an answer of the service, maybe an old one
    quint64 serial = 0;           // grows with every snapshot the back end makes
    QString note;                 // the service's own words when it could not be read
    QList<NmProfile> profiles;
    QList<NmActiveConnection> active;
    // How whole the content is: the connections listed (within the limit) and how many of
    // them have not answered yet; what was left out, and why.
    int listed = 0;
    int unread = 0;
    bool moreConnections = false;       // more listed than NmNames::MaxConnections
    bool moreActive = false;            // more active than NmNames::MaxActiveConnections
    QStringList unexpected;             // what answered in an unexpected form, and how
    QStringList overLimit;              // what was beyond the limits
    QStringList unreadable;             // connections whose reading the service refused

    // Answers from this snapshot are the service's, possibly its last before it went away.
    bool readable() const;
    // Every listed connection answered, and the service is there to change them.
    bool changeable() const;

    // The ids of the gsm connections in the order of the user's locale; equal ids keep
    // NetworkManager's order.
    QStringList profileNames() const;
    // Among the connections that connect automatically, the one with the highest priority; a
    // tie goes to the one listed first. -1 when none connects automatically.
    int defaultIndex() const;
    QString defaultName() const;
    // A gsm connection (with that id; any when empty) is activating or activated.
    bool isActive(const QString& id) const;
    // The connection that SetDefaultProfile(id) changes: the default if it has that id, else the
    // first listed with it.
    int indexForId(const QString& id) const;
    // Nothing is planned from a snapshot that is stale or has no service to change.
    DefaultPlan planDefault(const QString& id) const;

    // Whatever the page shows of the profiles (names, order, default) differs.
    bool profilesDiffer(const NmSnapshot& other) const;
    // Whatever the page's lock depends on differs.
    bool activityDiffers(const NmSnapshot& other) const;

private:
    QString idOfActive(const NmActiveConnection& connection) const;
    QStringList activeIds() const;
};
