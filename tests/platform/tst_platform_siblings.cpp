// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostPlatform.h"
#include "IDialupUIService.h"
#include "INetConnectSetting.h"
#include "INotify.h"
#include "INotifyService.h"
#include "NotifyCodes.h"
#include "PluginContainer.h"
#include "SiblingSet.h"

#include <QtTest>

#include <memory>

namespace {
// The ids are compared with their case: the row with this id in lower case expects no delivery.
// Keep the spelling as it is, including the lower-case letters in the next id.
const QString DialupId = QStringLiteral("92804312-432E-401F-96BB-1C20D852815D");
const QString NetConnectId = QStringLiteral("84CC0B43-5AEB-4de3-9FA1-98B97D73E13E");
const QString NotifyId = QStringLiteral("C986A689-A5F6-4215-84BD-39BA626F1F57");

// A plug-in of the host that only receives notifications, under an id of its own.
class Receiver : public QObject, public INotify
{
    Q_OBJECT
    Q_INTERFACES(INotify)

public:
    // Appends to both lists on each call, so entry i of params belongs to entry i of codes. The
    // pointers are stored as they came and not followed, which lets a test compare addresses.
    int Notify(int code, void* pParam1, void* pParam2) override
    {
        codes.append(code);
        params.append(qMakePair(pParam1, pParam2));
        return 0;
    }
    QList<int> codes;
    QList<QPair<void*, void*> > params;
};
}

class tst_Siblings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void registeredUnderTheirIds_data();
    void registeredUnderTheirIds();
    void unregisteredWhenTheSetGoes();

    void dialupAnswersAndRecords();
    void profilesAndDefault();
    void failingOperationWritesNothing_data();
    void failingOperationWritesNothing();
    void setDefaultProfile();

    void notifyIsRecordedAndDelivered();
    void notifyToTargetsWithoutINotify_data();
    void notifyToTargetsWithoutINotify();
    void notifyReachesOtherReceivers();

private:
    // The container belongs to the host platform and outlives each test, hence the clearing in
    // init() and cleanup().
    PluginContainer* container() const { return HostPlatform::container(); }
    // Owns the simulated plug-ins. They are registered while it exists, and resetting it takes
    // them out of the container.
    std::unique_ptr<SiblingSet> m_set;
};

void tst_Siblings::init()
{
    // The container is emptied before the set registers itself, and the lookup count is reset
    // last, so that a test counts only lookups made after init().
    container()->clear();
    m_set.reset(new SiblingSet(container()));
    container()->resetLookupCount();
}

void tst_Siblings::cleanup()
{
    // The set goes first, while its registrations are still there to be removed. The clear then
    // drops what a test registered on its own, such as the id "module-under-test".
    m_set.reset();
    container()->clear();
}

void tst_Siblings::registeredUnderTheirIds_data()
{
    QTest::addColumn<QString>("pluginId");
    QTest::addColumn<int>("interfaceNo");
    QTest::addColumn<QString>("interfaceId");

    // Each row joins a plug-in id and an interface number, the two keys of a lookup, with the
    // interface string the returned object must answer to.
    QTest::newRow("dial-up") << DialupId << 0x4011
                             << QStringLiteral("com.quenzo.tetherconsole.plugin.IDialupUIService");
    QTest::newRow("net connect") << NetConnectId << 0x7011
                                 << QStringLiteral("com.quenzo.tetherconsole.plugin.INetConnectSetting");
    QTest::newRow("notify") << NotifyId << 0x2011
                            << QStringLiteral("com.quenzo.tetherconsole.plugin.INotifyService");
}

void tst_Siblings::registeredUnderTheirIds()
{
    QFETCH(QString, pluginId);
    QFETCH(int, interfaceNo);
    QFETCH(QString, interfaceId);

    QObject* plugin = container()->GetPlugin(pluginId, interfaceNo);
    QVERIFY(plugin);
    // qt_metacast() gives null unless the class lists the interface with this exact string. The
    // qobject_cast calls in the other tests depend on the same string.
    QVERIFY(plugin->qt_metacast(interfaceId.toLatin1().constData()));
}

void tst_Siblings::unregisteredWhenTheSetGoes()
{
    // cleanup() resets the pointer again, which does nothing when it is already empty.
    m_set.reset();
    // The cast gives both sides of the comparison the type QObject*, which a bare nullptr does not
    // have.
    QCOMPARE(container()->GetPlugin(DialupId, 0x4011), static_cast<QObject*>(nullptr));
    QCOMPARE(container()->GetPlugin(NetConnectId, 0x7011), static_cast<QObject*>(nullptr));
    QCOMPARE(container()->GetPlugin(NotifyId, 0x2011), static_cast<QObject*>(nullptr));
}

void tst_Siblings::dialupAnswersAndRecords()
{
    IDialupUIService* dialup
        = qobject_cast<IDialupUIService*>(container()->GetPlugin(DialupId, 0x4011));
    QVERIFY(dialup);
    QCOMPARE(dialup->IsDialupActive(), false);
    QCOMPARE(dialup->IsConnectionActive(QString()), false);
    m_set->dialup.setDialupActive(true);
    QCOMPARE(dialup->IsDialupActive(), true);
    // An active dial-up does not make a connection active: the two answers are set apart from each
    // other.
    QCOMPARE(dialup->IsConnectionActive(QStringLiteral("Profile")), false);
    m_set->dialup.setConnectionActive(true);
    QCOMPARE(dialup->IsConnectionActive(QString()), true);
    // IsDialupActive() was asked before and after the switch, which makes 2. IsConnectionActive()
    // was asked with an empty name, "Profile" and an empty name again, which makes 3 and leaves
    // the empty name as the last one.
    QCOMPARE(m_set->dialup.isDialupActiveCalls(), 2);
    QCOMPARE(m_set->dialup.isConnectionActiveCalls(), 3);
    QCOMPARE(m_set->dialup.lastConnectionName(), QString());
    m_set->dialup.clearRecords();
    QCOMPARE(m_set->dialup.isDialupActiveCalls(), 0);
    QCOMPARE(m_set->dialup.isConnectionActiveCalls(), 0);
}

void tst_Siblings::profilesAndDefault()
{
    INetConnectSetting* net
        = qobject_cast<INetConnectSetting*>(container()->GetPlugin(NetConnectId, 0x7011));
    QVERIFY(net);
    // A space, letters outside Latin-1 and an empty name must all come back unchanged and in this
    // order.
    const QStringList names = {QStringLiteral("Home"), QStringLiteral("Büro 连接"), QString()};
    m_set->netConnect.setProfiles(names);
    m_set->netConnect.setDefaultName(QStringLiteral("Home"));
    QStringList profiles;
    QCOMPARE(net->GetProfileList(&profiles), 0);
    QCOMPARE(profiles, names);
    QString profile;
    QCOMPARE(net->GetDefaultProfile(&profile), 0);
    QCOMPARE(profile, QStringLiteral("Home"));
    // A null target is answered with a result other than 0, and the call still counts: one good
    // call and one with null give the 2 expected below for each operation.
    QVERIFY(net->GetProfileList(nullptr) != 0);
    QVERIFY(net->GetDefaultProfile(nullptr) != 0);
    QCOMPARE(m_set->netConnect.callCount(NetConnectSettingSim::ProfileListOp), 2);
    QCOMPARE(m_set->netConnect.callCount(NetConnectSettingSim::GetDefaultOp), 2);
}

void tst_Siblings::failingOperationWritesNothing_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("profile list") << int(NetConnectSettingSim::ProfileListOp);
    QTest::newRow("get default") << int(NetConnectSettingSim::GetDefaultOp);
    QTest::newRow("set default") << int(NetConnectSettingSim::SetDefaultOp);
}

// One operation per row is made to fail with 42 while the other two must work as usual, so a
// failure that spreads to its neighbours shows up too.
void tst_Siblings::failingOperationWritesNothing()
{
    QFETCH(int, operation);
    NetConnectSettingSim& net = m_set->netConnect;
    net.setProfiles({QStringLiteral("A"), QStringLiteral("B")});
    net.setDefaultName(QStringLiteral("A"));
    net.setFailure(NetConnectSettingSim::Operation(operation), 42);

    // Preset values make a write visible: a failing read must leave "preset" in place, where an
    // empty variable could not be told from one that was cleared.
    QStringList profiles = {QStringLiteral("preset")};
    QString profile = QStringLiteral("preset");
    const int listResult = net.GetProfileList(&profiles);
    // The default is read before it is set, so a successful read gives "A" in each row, even where
    // "B" is accepted afterwards.
    const int getResult = net.GetDefaultProfile(&profile);
    const int setResult = net.SetDefaultProfile(QStringLiteral("B"));

    // For the "set default" row the results are 0, 0 and 42: the list is A and B, the profile read
    // is A, and the default stays A because B was refused.
    const bool listFails = operation == NetConnectSettingSim::ProfileListOp;
    const bool getFails = operation == NetConnectSettingSim::GetDefaultOp;
    const bool setFails = operation == NetConnectSettingSim::SetDefaultOp;
    QCOMPARE(listResult, listFails ? 42 : 0);
    const QStringList listed = listFails ? QStringList{QStringLiteral("preset")}
                                         : QStringList{QStringLiteral("A"), QStringLiteral("B")};
    QCOMPARE(profiles, listed);
    QCOMPARE(getResult, getFails ? 42 : 0);
    QCOMPARE(profile, getFails ? QStringLiteral("preset") : QStringLiteral("A"));
    QCOMPARE(setResult, setFails ? 42 : 0);
    QCOMPARE(net.defaultName(), setFails ? QStringLiteral("A") : QStringLiteral("B"));
    // The request for B is recorded in each row, also when it is refused. The record tells what
    // was asked for, defaultName() what was accepted.
    QCOMPARE(net.defaultsSet(), QStringList{QStringLiteral("B")});
}

void tst_Siblings::setDefaultProfile()
{
    NetConnectSettingSim& net = m_set->netConnect;
    QCOMPARE(net.SetDefaultProfile(QStringLiteral("First")), 0);
    net.setFailure(NetConnectSettingSim::SetDefaultOp, 7);
    QCOMPARE(net.SetDefaultProfile(QStringLiteral("Refused")), 7);
    // A failure stays set until it is replaced; the result 0 makes the operation succeed again.
    net.setFailure(NetConnectSettingSim::SetDefaultOp, 0);
    QCOMPARE(net.SetDefaultProfile(QStringLiteral("Third")), 0);
    QCOMPARE(net.defaultName(), QStringLiteral("Third"));
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(net.defaultsSet(), (QStringList{QStringLiteral("First"), QStringLiteral("Refused"),
                                             QStringLiteral("Third")}));
    QCOMPARE(net.callCount(NetConnectSettingSim::SetDefaultOp), 3);
    // Clearing the records forgets the requests but not the state: "Third" remains the default.
    net.clearRecords();
    QVERIFY(net.defaultsSet().isEmpty());
    QCOMPARE(net.defaultName(), QStringLiteral("Third"));
}

void tst_Siblings::notifyIsRecordedAndDelivered()
{
    INotifyService* notify
        = qobject_cast<INotifyService*>(container()->GetPlugin(NotifyId, 0x2011));
    QVERIFY(notify);
    // Two variables, so that swapped parameters would be noticed. Only their addresses are
    // compared.
    int first = 1;
    int second = 2;
    QCOMPARE(notify->SendNotify(DialupId, NTF_PROFILES_UPDATED, nullptr, nullptr), 0);
    QCOMPARE(notify->SendNotify(DialupId, NTF_CONNECTION_STATE_CHANGED, &first, &second), 0);

    // The dial-up plug-in must get both codes in the order they were sent, while the service keeps
    // its own record with target and parameters.
    QCOMPARE(m_set->dialup.receivedNotifications(),
             (QList<int>{NTF_PROFILES_UPDATED, NTF_CONNECTION_STATE_CHANGED}));
    const QList<NotifyServiceSim::Sent> sent = m_set->notify.sent();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0).target, DialupId);
    QCOMPARE(sent.at(0).code, int(NTF_PROFILES_UPDATED));
    QCOMPARE(sent.at(0).param1, static_cast<void*>(nullptr));
    QCOMPARE(sent.at(0).param2, static_cast<void*>(nullptr));
    QCOMPARE(sent.at(1).param1, static_cast<void*>(&first));
    QCOMPARE(sent.at(1).param2, static_cast<void*>(&second));
    // Only the lookup of the notify service itself was the caller's.
    QCOMPARE(container()->lookupCount(), 1);
    m_set->notify.clearRecords();
    QVERIFY(m_set->notify.sent().isEmpty());
}

void tst_Siblings::notifyToTargetsWithoutINotify_data()
{
    QTest::addColumn<QString>("target");
    // This id is registered, but its plug-in cannot receive notifications. The rows after it match
    // no registration at all.
    QTest::newRow("plug-in without INotify") << NetConnectId;
    QTest::newRow("unknown id") << QStringLiteral("00000000-0000-0000-0000-000000000000");
    QTest::newRow("dial-up id in lower case") << DialupId.toLower();
    QTest::newRow("empty id") << QString();
}

void tst_Siblings::notifyToTargetsWithoutINotify()
{
    QFETCH(QString, target);
    // Sending reports 0 even when nobody receives the code, and the target is recorded just as it
    // was given. The result therefore says nothing about delivery.
    QCOMPARE(m_set->notify.SendNotify(target, NTF_PROFILES_UPDATED, nullptr, nullptr), 0);
    QCOMPARE(m_set->notify.sent().size(), 1);
    QCOMPARE(m_set->notify.sent().at(0).target, target);
    QVERIFY(m_set->dialup.receivedNotifications().isEmpty());
}

void tst_Siblings::notifyReachesOtherReceivers()
{
    const QString moduleId = QStringLiteral("module-under-test");
    Receiver receiver;
    // One object is registered under two interface numbers of the same id, yet the list of codes
    // below must hold a single entry: delivery is once per plug-in, not once per registration.
    container()->registerPlugin(moduleId, 0x1001, &receiver);
    container()->registerPlugin(moduleId, 0x1002, &receiver);
    int value = 5;
    QCOMPARE(m_set->notify.SendNotify(moduleId, NTF_LANGUAGE_CHANGED, &value, nullptr), 0);
    QCOMPARE(receiver.codes, QList<int>{NTF_LANGUAGE_CHANGED});
    QCOMPARE(receiver.params.at(0).first, static_cast<void*>(&value));
    // The notification goes to the addressed id alone, so the dial-up plug-in, which also receives
    // notifications, gets none.
    QVERIFY(m_set->dialup.receivedNotifications().isEmpty());
}

// The tests need no display. The moc output is included below because classes with Q_OBJECT are
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_Siblings)
#include "tst_platform_siblings.moc"
