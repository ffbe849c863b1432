// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmResult.h"
#include "NmSnapshot.h"

#include <QtTest>

// Which differences between two NetworkManager snapshots the page is told about: the profile
// list and default (NTF_PROFILES_UPDATED) and the lock (NTF_CONNECTION_STATE_CHANGED), and
// nothing else, so that the many changes NetworkManager announces do not each refresh the page.
class tst_NmSnapshot : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the same name once
    // for each row it added.
    void notifiedChanges_data();
    void notifiedChanges();
    void planDefault_data();
    void planDefault();

private:
    static NmSnapshot running();
};

// Builds the baseline of both tests: a running service, two profiles and two active connections.
// Internet has priority 5 and Business 1, so Internet is the default. notifiedChanges() changes
// entries by index, so profiles[0] has to stay Internet and active[1] the gsm connection.
NmSnapshot tst_NmSnapshot::running()
{
    NmSnapshot snapshot;
    snapshot.service = NmSnapshot::Running;
    NmProfile internet;
    internet.path = QStringLiteral("/s/0");
    internet.id = QStringLiteral("Internet");
    internet.priority = 5;
    internet.ipv4Method = QStringLiteral("auto");
    NmProfile business = internet;
    business.path = QStringLiteral("/s/1");
    business.id = QStringLiteral("Business");
    business.priority = 1;
    snapshot.profiles = {internet, business};
    NmActiveConnection wired;
    wired.path = QStringLiteral("/a/0");
    wired.type = QStringLiteral("802-3-ethernet");
    // NetworkManager counts these states as 1 activating, 2 activated, 3 deactivating; the changes
    // below move between them.
    wired.state = 2;
    NmActiveConnection mobile;
    mobile.path = QStringLiteral("/a/1");
    mobile.type = QStringLiteral("gsm");
    mobile.state = 1;
    // Ties the gsm connection to the Business profile by its path. This is why renaming that
    // profile is expected to change the activity as well as the profile list.
    mobile.connectionPath = QStringLiteral("/s/1");
    snapshot.active = {wired, mobile};
    return snapshot;
}

void tst_NmSnapshot::notifiedChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("profiles");
    QTest::addColumn<bool>("activity");

    QTest::newRow("an IP method") << "ipv4" << false << false;
    // Priority 4 is still below the 5 of Internet, so the default stays; the 9 in the next row
    // passes it and moves the default to Business.
    QTest::newRow("a priority that keeps the default") << "business priority 4" << false << false;
    QTest::newRow("a priority that moves the default") << "business priority 9" << true << false;
    QTest::newRow("a rename") << "rename" << true << false;
    QTest::newRow("the same names listed in another order") << "swap" << false << false;
    QTest::newRow("an ethernet connection going down") << "wired down" << false << false;
    // The gsm connection going from 1 to 2 is not reported, while 1 to 3 in the next row is.
    QTest::newRow("activating to activated") << "mobile up" << false << false;
    QTest::newRow("activating to deactivating") << "mobile down" << false << true;
    QTest::newRow("the active connection renamed") << "rename business" << true << true;
    QTest::newRow("the service gone") << "gone" << true << true;
}

void tst_NmSnapshot::notifiedChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, profiles);
    QFETCH(bool, activity);
    const NmSnapshot before = running();
    NmSnapshot after = before;
    // Each branch makes a single change to the copy. A string that matches none of them ends in
    // the last branch and compares an empty snapshot, so a new row needs its own branch here.
    if (change == QLatin1String("ipv4"))
        after.profiles[0].ipv4Method = QStringLiteral("disabled");
    else if (change == QLatin1String("business priority 4"))
        after.profiles[1].priority = 4;
    else if (change == QLatin1String("business priority 9"))
        after.profiles[1].priority = 9;
    else if (change == QLatin1String("rename"))
        after.profiles[0].id = QStringLiteral("Mobile");
    else if (change == QLatin1String("swap"))
        after.profiles.swapItemsAt(0, 1);
    else if (change == QLatin1String("wired down"))
        after.active[0].state = 3;
    else if (change == QLatin1String("mobile up"))
        after.active[1].state = 2;
    else if (change == QLatin1String("mobile down"))
        after.active[1].state = 3;
    else if (change == QLatin1String("rename business"))
        after.profiles[1].id = QStringLiteral("Office");
    else
        after = NmSnapshot();
    // The "gone" row has already been given an empty snapshot by the last branch above; here its
    // service is set as well, so the row does not depend on what a new NmSnapshot starts with.
    if (change == QLatin1String("gone"))
        after.service = NmSnapshot::Absent;

    QCOMPARE(after.profilesDiffer(before), profiles);
    QCOMPARE(after.activityDiffers(before), activity);
}

// Which change SetDefaultProfile makes from a snapshot, and that it makes none from one that is
// stale: the priorities it would outbid may have changed meanwhile.
void tst_NmSnapshot::planDefault_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("priority");
    QTest::addColumn<bool>("needsUpdate");

    QTest::newRow("already the default") << "current" << "Internet" << int(NmOk) << 5 << false;
    // Business has to pass the current default, so the expected priority is 5 + 1 = 6. The row
    // before keeps 5 because nothing has to change.
    QTest::newRow("outbids the default") << "current" << "Business" << int(NmOk) << 6 << true;
    // The priority 0 in this and the later rows is a filler: the test compares priorities just for
    // NmOk.
    QTest::newRow("unknown id") << "current" << "Office" << int(NmUnknownProfile) << 0 << false;
    QTest::newRow("stale, already the default")
        << "stale" << "Internet" << int(NmNoAnswer) << 0 << false;
    QTest::newRow("stale, would outbid") << "stale" << "Business" << int(NmNoAnswer) << 0 << false;
    QTest::newRow("service gone") << "absent" << "Internet" << int(NmNotRunning) << 0 << false;
    QTest::newRow("listing refused") << "denied" << "Internet" << int(NmRefused) << 0 << false;
}

void tst_NmSnapshot::planDefault()
{
    QFETCH(QString, condition);
    QFETCH(QString, id);
    QFETCH(int, result);
    QFETCH(int, priority);
    QFETCH(bool, needsUpdate);
    NmSnapshot snapshot = running();
    snapshot.stale = condition == QLatin1String("stale");
    if (condition == QLatin1String("absent"))
        snapshot.service = NmSnapshot::Absent;
    else if (condition == QLatin1String("denied"))
        snapshot.service = NmSnapshot::Denied;

    const NmSnapshot::DefaultPlan plan = snapshot.planDefault(id);
    QCOMPARE(plan.result, result);
    // A plan that failed must not ask for an update, whatever priority it carries.
    if (result == NmOk) {
        QCOMPARE(plan.priority, priority);
        QCOMPARE(plan.needsUpdate, needsUpdate);
    } else {
        QVERIFY(!plan.needsUpdate);
    }
}

QTEST_MAIN(tst_NmSnapshot)
#include "tst_platform_nmsnapshot.moc"
