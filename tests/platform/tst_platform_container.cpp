// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "DialupUIServiceSim.h"
#include "HostPlatform.h"
#include "IDialupUIService.h"
#include "INetConnectSetting.h"
#include "PluginContainer.h"
#include "Startup.h"

#include <QObject>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {
const QString DialupId = QStringLiteral("92804312-432E-401F-96BB-1C20D852815D");
const int DialupNo = 0x4011;
}

class tst_PluginContainer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void unavailableContainerIsNull();
    void lookup_data();
    void lookup();
    void deletedObjectReadsAsNull();
    void objectWithoutTheInterfaceFailsTheCast();
    void hostLookupsAreNotCounted();
    void lookupsFromManyThreads();

private:
    DialupUIServiceSim* m_dialup = nullptr;
};

void tst_PluginContainer::init()
{
    HostPlatform::setContainerAvailable(true);
    HostPlatform::container()->clear();
    // Tests compare the count with absolute numbers, so it has to start at zero.
    HostPlatform::container()->resetLookupCount();
    m_dialup = new DialupUIServiceSim;
    HostPlatform::container()->registerPlugin(DialupId, DialupNo, m_dialup);
}

void tst_PluginContainer::cleanup()
{
    // Cleared before the delete below, so the container no longer lists the object when it goes.
    HostPlatform::container()->clear();
    HostPlatform::setContainerAvailable(true);
    delete m_dialup;
    m_dialup = nullptr;
}

void tst_PluginContainer::unavailableContainerIsNull()
{
    // The module's way in yields the very object the host works on, seen through its interface.
    QCOMPARE(Startup::GetPluginContainer(), static_cast<IPluginContainer*>(HostPlatform::container()));
    HostPlatform::setContainerAvailable(false);
    QVERIFY(!HostPlatform::containerAvailable());
    QCOMPARE(Startup::GetPluginContainer(), static_cast<IPluginContainer*>(nullptr));
    HostPlatform::setContainerAvailable(true);
    QVERIFY(Startup::GetPluginContainer());
    // Fetching the container is not a lookup; only GetPlugin() calls count.
    QCOMPARE(HostPlatform::container()->lookupCount(), 0);
}

void tst_PluginContainer::lookup_data()
{
    QTest::addColumn<QString>("pluginId");
    QTest::addColumn<int>("interfaceNo");
    QTest::addColumn<bool>("found");

    QTest::newRow("registered") << DialupId << DialupNo << true;
    QTest::newRow("unknown id") << QStringLiteral("00000000-0000-0000-0000-000000000000")
                                << DialupNo << false;
    // Ids are compared exactly: neither a change of case nor a trailing blank is forgiven.
    QTest::newRow("id in lower case") << DialupId.toLower() << DialupNo << false;
    QTest::newRow("id with blank") << DialupId + QLatin1Char(' ') << DialupNo << false;
    QTest::newRow("empty id") << QString() << DialupNo << false;
    QTest::newRow("other interface number") << DialupId << 0x7011 << false;
}

void tst_PluginContainer::lookup()
{
    QFETCH(QString, pluginId);
    QFETCH(int, interfaceNo);
    QFETCH(bool, found);

    IPluginContainer* container = Startup::GetPluginContainer();
    QVERIFY(container);
    QObject* plugin = container->GetPlugin(pluginId, interfaceNo);
    // Compared by address, so a different object of the same type would fail too.
    QCOMPARE(plugin, found ? static_cast<QObject*>(m_dialup) : nullptr);
    if (found)
        QCOMPARE(qobject_cast<IDialupUIService*>(plugin), static_cast<IDialupUIService*>(m_dialup));
    // Misses count as well: the rows that find nothing also expect one lookup.
    QCOMPARE(HostPlatform::container()->lookupCount(), 1);
}

void tst_PluginContainer::deletedObjectReadsAsNull()
{
    // Deleted while still registered: both the lookup and the listing by id must notice it without
    // an unregistration.
    delete m_dialup;
    // Keeps cleanup() from deleting the object a second time.
    m_dialup = nullptr;
    QCOMPARE(HostPlatform::container()->GetPlugin(DialupId, DialupNo), static_cast<QObject*>(nullptr));
    QVERIFY(HostPlatform::container()->pluginsWithId(DialupId).isEmpty());
}

void tst_PluginContainer::objectWithoutTheInterfaceFailsTheCast()
{
    QObject plain;
    // A second registration under the same id and number takes the place of the first.
    HostPlatform::container()->registerPlugin(DialupId, DialupNo, &plain);
    QObject* plugin = HostPlatform::container()->GetPlugin(DialupId, DialupNo);
    QCOMPARE(plugin, &plain);
    QCOMPARE(qobject_cast<IDialupUIService*>(plugin), static_cast<IDialupUIService*>(nullptr));
    // The dial-up stand-in itself offers only its own interfaces.
    QCOMPARE(qobject_cast<INetConnectSetting*>(static_cast<QObject*>(m_dialup)),
             static_cast<INetConnectSetting*>(nullptr));
    HostPlatform::container()->unregisterPlugin(DialupId, DialupNo);
    QCOMPARE(HostPlatform::container()->GetPlugin(DialupId, DialupNo), static_cast<QObject*>(nullptr));
}

void tst_PluginContainer::hostLookupsAreNotCounted()
{
    HostPlatform::container()->registerPlugin(DialupId, 0x1234, m_dialup);
    QCOMPARE(HostPlatform::container()->findPlugin(DialupId, DialupNo), static_cast<QObject*>(m_dialup));
    // The object is registered under two numbers here, yet the listing by id names it once.
    QCOMPARE(HostPlatform::container()->pluginsWithId(DialupId), QList<QObject*>() << m_dialup);
    QCOMPARE(HostPlatform::container()->lookupCount(), 0);
    HostPlatform::container()->GetPlugin(DialupId, DialupNo);
    // Nothing is registered under number 1; this miss brings the count to 2.
    HostPlatform::container()->GetPlugin(DialupId, 1);
    QCOMPARE(HostPlatform::container()->lookupCount(), 2);
}

// The device library's threads may reach the container while the host changes it.
void tst_PluginContainer::lookupsFromManyThreads()
{
    std::atomic<bool> stop{false};
    std::atomic<int> wrongObjects{0};
    std::atomic<int> lookups{0};
    std::vector<std::thread> readers;
    QObject* const expected = m_dialup;
    for (int index = 0; index < 4; ++index) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                IPluginContainer* container = Startup::GetPluginContainer();
                // Tries without a container are not counted, which keeps lookups equal to the
                // number of GetPlugin() calls.
                if (!container)
                    continue;
                QObject* plugin = container->GetPlugin(DialupId, DialupNo);
                // Null is a valid answer while the plugin is unregistered; only a different object
                // is an error.
                if (plugin && plugin != expected)
                    ++wrongObjects;
                ++lookups;
            }
        });
    }
    for (int round = 0; round < 2000; ++round) {
        HostPlatform::container()->unregisterPlugin(DialupId, DialupNo);
        // Every third round, starting with round 0, takes the container away, so readers meet null
        // containers as well as missing plugins.
        HostPlatform::setContainerAvailable(round % 3 != 0);
        HostPlatform::container()->registerPlugin(DialupId, DialupNo, m_dialup);
    }
    HostPlatform::setContainerAvailable(true);
    QTRY_VERIFY(lookups.load() > 100);
    stop.store(true);
    for (std::thread& reader : readers)
        reader.join();
    QCOMPARE(wrongObjects.load(), 0);
    // With the readers joined both counters are final, so a lost update inside the container would
    // show as a difference.
    QCOMPARE(HostPlatform::container()->lookupCount(), lookups.load());
}

QTEST_GUILESS_MAIN(tst_PluginContainer)
#include "tst_platform_container.moc"
