// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ConnectMgrUILogic.h"
#include "DevSrvSim.h"
#include "TraceCapture.h"

#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <new>

// Counts the allocations and deletions made while a test asks for it, so that the tests see
// whether GetInstance and Destroy really create and delete the instance.
namespace {
// Tests ConnectMgrUILogic against the simulated device library: return values, the mode written
// through the pointer, the number of library calls and the exact trace lines. Data functions
// supply the rows, and the test of the same name sets the simulator up from a row before it calls
// the logic. init() resets the simulator and fetches the instance, cleanup() destroys it. The
// replaced global new and delete feed the counters below while g_counting is set, which the two
// instance tests use.
bool g_counting = false;
int g_allocations = 0;
int g_deletions = 0;

// Counts for the length of a scope: both counters go to zero, then counting starts, and the
// destructor stops it. The counters keep their values until the next such scope.
struct AllocationCount
{
    AllocationCount() { g_allocations = g_deletions = 0; g_counting = true; }
    ~AllocationCount() { g_counting = false; }
};
} // namespace

// Replaces the operator for the whole program, so a counted block must contain nothing else that
// allocates, or the exact counts in the tests would be wrong.
void* operator new(std::size_t size)
{
    if (g_counting)
        ++g_allocations;
    // malloc(0) may return null, which would look like exhausted memory; a request for 0 bytes
    // therefore asks for 1.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    // Deleting null is legal and frees nothing, so it does not count as a deletion.
    if (g_counting && memory)
        ++g_deletions;
    std::free(memory);
}

// The compiler may call this sized form instead. Forwarding counts the deletion once, whichever
// form is used.
void operator delete(void* memory, std::size_t) noexcept
{
    operator delete(memory);
}

namespace {
const QString kPath = QStringLiteral("../../src/ConnectMgrUIPlugin/ConnectMgrUILogic.cpp");

// Builds an expected line from the channel letter and the format, with %1 as the literal <time>,
// %2 as kPath and %3 as the method name. With "D" and "%1: %2: %3: Exit" the line starts with "D
// <time>: " and ends with the name and ": Exit".
QString line(const QString& channel, const QString& format, const QString& name)
{
    return channel + QLatin1Char(' ') + format.arg(QStringLiteral("<time>"), kPath, name);
}

// The variable may hold a value that is no enumerator: never load it as the enumeration.
int32_t value(const _ZOLT_EN_DIALMODE& mode)
{
    int32_t result = 0;
    std::memcpy(&result, &mode, sizeof result);
    return result;
}

// Copies the raw bytes, so that a preset need not be an enumerator. This relies on the enumeration
// being as wide as int32_t.
void assign(_ZOLT_EN_DIALMODE* mode, int32_t value)
{
    std::memcpy(mode, &value, sizeof value);
}
} // namespace

class tst_ConnectMgrUILogic : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void isDeviceAvailable_data();
    void isDeviceAvailable();
    void getSupportDialMode_data();
    void getSupportDialMode();
    void getSupportDialModeRefusesNullPointer();

    void getInstanceIsSingleAndDestroyRecreates();
    void destroyWithoutInstanceDoesNothing();

private:
    ConnectMgrUILogic* m_logic = nullptr;
};

void tst_ConnectMgrUILogic::init()
{
    DevSrvSim::reset();
    m_logic = ConnectMgrUILogic::GetInstance();
}

// Also runs after tests that destroyed the instance themselves, which is fine because Destroy()
// without an instance does nothing.
void tst_ConnectMgrUILogic::cleanup()
{
    ConnectMgrUILogic::Destroy();
    m_logic = nullptr;
    DevSrvSim::reset();
}

// Status 3 is the one value that counts as available; its neighbours 2 and 4 and the negative -3
// do not. Both failure rows use 3 as well, so an implementation that ignored the return code would
// be caught by the last one.
void tst_ConnectMgrUILogic::isDeviceAvailable_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("writesOnFailure");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("expected");

    QTest::newRow("success, available") << 0 << false << 3 << true;
    QTest::newRow("success, status 0") << 0 << false << 0 << false;
    QTest::newRow("success, status 2") << 0 << false << 2 << false;
    QTest::newRow("success, status 4") << 0 << false << 4 << false;
    QTest::newRow("success, status -3") << 0 << false << -3 << false;
    QTest::newRow("failure, writes nothing") << 7 << false << 3 << false;
    QTest::newRow("failure, writes 3") << -1 << true << 3 << false;
}

void tst_ConnectMgrUILogic::isDeviceAvailable()
{
    QFETCH(int, failure);
    QFETCH(bool, writesOnFailure);
    QFETCH(int, status);
    QFETCH(bool, expected);

    DevSrvSim::setDevStatus(status);
    DevSrvSim::setFailure(DevSrvSim::GetDevStatus, failure);
    // Lets the failing call still write the status. In the last row the library writes 3 but
    // returns -1, and the device must count as unavailable.
    DevSrvSim::setWrittenOnFailure(DevSrvSim::GetDevStatus, writesOnFailure, status);

    TraceCapture traces;
    QCOMPARE(m_logic->IsDeviceAvailable(), expected);
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::GetDevStatus), 1);

    const QString name = QStringLiteral("IsDeviceAvailable");
    // Status 3 gives five lines, any other status four because the availability line is absent,
    // and a failed query also four, with Failed in place of Success.
    QStringList lines;
    lines << line("D", "%1: %2: %3: Entered", name)
          << line("D", "========> %1: %2: %3: ZOLT_DevSrv_GetDevStatus called", name);
    if (failure == 0) {
        lines << line("D", "<======== %1: %2: %3: ZOLT_DevSrv_GetDevStatus Success", name);
        if (expected)
            lines << line("D", "<======== %1: %2: %3: DEVICE_STATUS_AVAILABLE == enStatusDev", name);
    } else {
        lines << line("D", "<======== %1: %2: %3: ZOLT_DevSrv_GetDevStatus Failed", name);
    }
    lines << line("D", "%1: %2: %3: Exit", name);
    QCOMPARE(traces.lines(), lines);
}

// Whatever code the library fails with, here 9 or -4, the result is 23. The modeAfter column shows
// that the logic leaves the caller's variable as the library left it: the preset 1 survives when
// nothing is written, and a written 2 stays despite the failure.
void tst_ConnectMgrUILogic::getSupportDialMode_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("writesOnFailure");
    QTest::addColumn<int>("libraryMode");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("modeAfter");

    QTest::newRow("success, RAS and NDIS") << 0 << false << 2 << 0 << 0 << 2;
    QTest::newRow("success, RAS only") << 0 << false << 1 << 0 << 0 << 1;
    QTest::newRow("success, unknown mode 5") << 0 << false << 5 << 0 << 0 << 5;
    QTest::newRow("failure, writes nothing") << 9 << false << 2 << 1 << 23 << 1;
    QTest::newRow("failure, writes 2") << -4 << true << 2 << 0 << 23 << 2;
}

void tst_ConnectMgrUILogic::getSupportDialMode()
{
    QFETCH(int, failure);
    QFETCH(bool, writesOnFailure);
    QFETCH(int, libraryMode);
    QFETCH(int, preset);
    QFETCH(int, result);
    QFETCH(int, modeAfter);

    DevSrvSim::setDialMode(libraryMode);
    DevSrvSim::setFailure(DevSrvSim::GetDialMode, failure);
    DevSrvSim::setWrittenOnFailure(DevSrvSim::GetDialMode, writesOnFailure, libraryMode);

    _ZOLT_EN_DIALMODE dialMode;
    assign(&dialMode, preset);
    TraceCapture traces;
    QCOMPARE(m_logic->GetSupportDialMode(&dialMode), result);
    QCOMPARE(value(dialMode), modeAfter);
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::GetDialMode), 1);

    const QString name = QStringLiteral("GetSupportDialMode");
    QStringList lines;
    lines << line("D", "%1 : %2: %3:ZOLT_NetConnectSrv_DSGetDialMode() calling ", name);
    // The successful trace ends with the mode number, so mode 5 gives a line ending in "Return 5".
    // The failure line has no time, path or name.
    if (failure == 0)
        lines << line("D", "%1 : %2: %3:ZOLT_NetConnectSrv_DSGetDialMode() Return ", name)
                     + QString::number(libraryMode);
    else
        lines << QStringLiteral("W Failed to get dial mode values == 23");
    QCOMPARE(traces.lines(), lines);
}

void tst_ConnectMgrUILogic::getSupportDialModeRefusesNullPointer()
{
    TraceCapture traces;
    // Null is refused with the same error as a failed query, but before the library is called,
    // hence the count of 0 below.
    QCOMPARE(m_logic->GetSupportDialMode(nullptr), int(ConnectMgrUILogic::ERR_GET_DIAL_MODE));
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::GetDialMode), 0);
    QCOMPARE(traces.lines().last(), QStringLiteral("W Failed to get dial mode values == 23"));
}

void tst_ConnectMgrUILogic::getInstanceIsSingleAndDestroyRecreates()
{
    // init() has already created an instance; it must go first so that the first GetInstance()
    // below is a real creation.
    ConnectMgrUILogic::Destroy();
    TraceCapture traces;
    int allocations[4] = {};
    int deletions = 0;
    ConnectMgrUILogic* instances[4] = {};
    {
        // The block holds just the calls under test and plain assignments. The comparisons wait
        // until counting has stopped, since they may allocate themselves.
        AllocationCount count;
        instances[0] = ConnectMgrUILogic::GetInstance();
        allocations[0] = g_allocations;
        instances[1] = ConnectMgrUILogic::GetInstance();
        allocations[1] = g_allocations;
        ConnectMgrUILogic::Destroy();
        deletions = g_deletions;
        instances[2] = ConnectMgrUILogic::GetInstance();
        allocations[2] = g_allocations;
        instances[3] = ConnectMgrUILogic::GetInstance();
        allocations[3] = g_allocations;
    }
    QVERIFY(instances[0]);
    QCOMPARE(instances[1], instances[0]);
    QCOMPARE(allocations[0], 1);
    QCOMPARE(allocations[1], 1);
    QCOMPARE(deletions, 1);
    QVERIFY(instances[2]);
    // The count proves the second creation. The new address is not compared with the old one,
    // because the allocator may hand out the same memory again.
    QCOMPARE(allocations[2], 2);
    QCOMPARE(instances[3], instances[2]);
    QCOMPARE(allocations[3], 2);
    QVERIFY2(traces.lines().isEmpty(), qPrintable(traces.lines().join('\n')));
}

void tst_ConnectMgrUILogic::destroyWithoutInstanceDoesNothing()
{
    // Removes the instance from init() outside the counted block, so that both counted calls find
    // nothing to delete.
    ConnectMgrUILogic::Destroy();
    TraceCapture traces;
    int deletions = 0;
    {
        AllocationCount count;
        ConnectMgrUILogic::Destroy();
        ConnectMgrUILogic::Destroy();
        deletions = g_deletions;
    }
    QCOMPARE(deletions, 0);
    QVERIFY(traces.lines().isEmpty());
}

QTEST_GUILESS_MAIN(tst_ConnectMgrUILogic)
#include "tst_logic_connectmgruilogic.moc"
