// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "EventLoopGapMeter.h"

#include <QCoreApplication>
#include <QEventLoop>

// Measures how long the event loop was held up by restarting a clock on each tick of a 1 ms timer
// and keeping the largest interval. A gap still open at stop() is not counted.
EventLoopGapMeter::EventLoopGapMeter()
{
    m_ticker.setInterval(1);
    QObject::connect(&m_ticker, &QTimer::timeout, &m_ticker, [this]() {
        m_longestGapMs = qMax(m_longestGapMs, m_sinceTick.restart());
    });
}

void EventLoopGapMeter::start()
{
    m_longestGapMs = 0;
    m_sinceTick.start();
    m_ticker.start();
}

void EventLoopGapMeter::stop()
{
    m_ticker.stop();
}

qint64 EventLoopGapMeter::longestGapMs() const
{
    return m_longestGapMs;
}

bool EventLoopGapMeter::spinUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer deadline;
    deadline.start();
    // The condition is tested before the deadline, so one that already holds succeeds without
    // running any events.
    while (!condition()) {
        if (deadline.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                        5);
    }
    return true;
}
