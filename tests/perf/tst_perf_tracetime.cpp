// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "TraceTime.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTime>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Checks the text from TraceTime::now() against Qt's clock: each sample reads QTime, then
// TraceTime, then QTime again, and the middle value must lie between the outer two. The same check
// is repeated under several time zones, across second boundaries and from many threads at once.
// The zone tests change TZ for the whole process, so init() records it and cleanup() puts it back.
const char* const TimeFormat = "hh:mm:ss:zzz";

// One reading of TraceTime between two readings of QTime.
struct Sample
{
    QTime before;
    QByteArray text;
    QTime after;

    // The order of the three readings is what makes the window valid. Assigning the C string
    // copies it, so the text outlives the temporary that now() returned.
    static Sample take()
    {
        Sample s;
        s.before = QTime::currentTime();
        s.text = TraceTime::now().constData();
        s.after = QTime::currentTime();
        return s;
    }

    // Midnight between the two readings makes the window meaningless.
    bool usable() const { return before <= after; }

    // Both ends are inclusive because all three readings can fall within the same millisecond.
    // Text that does not parse gives an invalid QTime and counts as outside.
    bool withinWindow() const
    {
        const QTime t = QTime::fromString(QString::fromLatin1(text), QLatin1String(TimeFormat));
        return t.isValid() && before <= t && t <= after;
    }

    QByteArray describe() const
    {
        return before.toString(QLatin1String(TimeFormat)).toLatin1() + " <= " + text + " <= "
            + after.toString(QLatin1String(TimeFormat)).toLatin1();
    }
};

// A usable sample, retried only when it straddles midnight.
Sample usableSample()
{
    Sample s = Sample::take();
    // Takes at most four samples in all. One that is still unusable fails withinWindow(), since no
    // time can lie between a later start and an earlier end.
    for (int i = 0; i < 3 && !s.usable(); ++i) {
        s = Sample::take();
    }
    return s;
}

} // namespace

class tst_TraceTime : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void format();
    void agreesWithQTime_data();
    void agreesWithQTime();
    void followsTheClockAcrossSeconds();
    void zoneChangeTakesEffectAtOnce();
    void manyThreadsAtOnce();

private:
    void setZone(const QByteArray& zone);

    // Kept apart from the value because an unset TZ selects the system zone, while an empty one is
    // a setting of its own.
    bool m_hadZone = false;
    QByteArray m_zone;
};

void tst_TraceTime::init()
{
    m_hadZone = qEnvironmentVariableIsSet("TZ");
    m_zone = qgetenv("TZ");
}

void tst_TraceTime::cleanup()
{
    if (m_hadZone) {
        qputenv("TZ", m_zone);
    } else {
        qunsetenv("TZ");
    }
}

void tst_TraceTime::setZone(const QByteArray& zone)
{
    // Tests for null and not for empty: the default QByteArray() in the first data row stands for
    // "TZ unset".
    if (zone.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", zone);
    }
}

void tst_TraceTime::format()
{
    const TraceTime::Text text = TraceTime::now();
    QCOMPARE(text.size(), 12);
    // Two digits three times, three milliseconds digits and three colons make 12. Measuring the C
    // string as well proves that the terminator sits right behind them.
    QCOMPARE(int(qstrlen(text.constData())), 12);
    QCOMPARE(QByteArray(text), QByteArray(text.constData()));

    const QRegularExpression shape(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]:[0-9]{3}$"));
    QVERIFY2(shape.match(QString::fromLatin1(text.constData())).hasMatch(), text.constData());
}

void tst_TraceTime::agreesWithQTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("system zone, TZ unset") << QByteArray();
    QTest::newRow("UTC") << QByteArray("UTC0");
    // POSIX zone strings count westward, so -5:30 means five and a half hours ahead of UTC and
    // 3:30 means behind it.
    QTest::newRow("half-hour offset east") << QByteArray("IST-5:30");
    QTest::newRow("half-hour offset west") << QByteArray("NST3:30");
    QTest::newRow("quarter-hour offset") << QByteArray("CHAST-12:45");
    QTest::newRow("with daylight saving rule") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3");
}

void tst_TraceTime::agreesWithQTime()
{
    QFETCH(QByteArray, zone);
    setZone(zone);
    for (int i = 0; i < 200; ++i) {
        const Sample s = usableSample();
        QVERIFY2(s.withinWindow(), s.describe().constData());
    }
}

void tst_TraceTime::followsTheClockAcrossSeconds()
{
    // Keep comparing until the clock has passed two second boundaries.
    const int first = QTime::currentTime().second();
    int boundaries = 0;
    int last = first;
    // Two boundaries normally pass within about two seconds; the limit only ends the loop if the
    // clock stands still, and the final comparison then fails.
    QDeadlineTimer deadline(10000);
    while (boundaries < 2 && !deadline.hasExpired()) {
        const Sample s = usableSample();
        QVERIFY2(s.withinWindow(), s.describe().constData());
        // Compares for a change and not for a larger value, so the step from 59 to 0 counts too.
        if (s.after.second() != last) {
            last = s.after.second();
            ++boundaries;
        }
    }
    QCOMPARE(boundaries, 2);
}

void tst_TraceTime::zoneChangeTakesEffectAtOnce()
{
    // Neighbouring zones differ by hours, so an offset kept from the previous zone would land far
    // outside the window. Ending on UTC0 also covers the return to an earlier zone.
    const QByteArray zones[] = { "UTC0", "IST-5:30", "NST3:30", "UTC0" };
    for (const QByteArray& zone : zones) {
        setZone(zone);
        const Sample s = usableSample();
        QVERIFY2(s.withinWindow(), (zone + ": " + s.describe()).constData());
    }
}

void tst_TraceTime::manyThreadsAtOnce()
{
    const int threadCount = 16;
    const int samplesPerThread = 2000;
    // The workers only count, and the checks run on the main thread after the joins: a failing
    // QVERIFY inside the lambda would return from the lambda alone. Capturing these locals by
    // reference is fine because every thread is joined before they go out of scope.
    std::atomic<int> outside(0);
    std::atomic<int> usable(0);
    std::atomic<bool> go(false);

    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&]() {
            // Holds the threads back until all are created, so that their calls to now() really
            // overlap.
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int i = 0; i < samplesPerThread; ++i) {
                const Sample s = Sample::take();
                if (!s.usable()) {
                    continue;
                }
                ++usable;
                if (!s.withinWindow()) {
                    ++outside;
                }
            }
        });
    }
    go = true;
    for (std::thread& thread : threads) {
        thread.join();
    }

    // Without this, a run in which no sample was usable would pass with zero failures.
    QVERIFY(usable.load() > 0);
    QCOMPARE(outside.load(), 0);
}

QTEST_APPLESS_MAIN(tst_TraceTime)
#include "tst_perf_tracetime.moc"
