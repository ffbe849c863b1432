// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>

#include <functional>

// The longest time the thread's event loop went without running a 1 ms timer while the meter
// ran: how long the code under test held the thread. For figures that are printed, not judged.
class EventLoopGapMeter final
{
public:
    EventLoopGapMeter();
    EventLoopGapMeter(const EventLoopGapMeter&) = delete;
    EventLoopGapMeter& operator=(const EventLoopGapMeter&) = delete;

    void start();
    void stop();
    qint64 longestGapMs() const;

    // Runs the event loop until the condition holds, without the pauses of QTest::qWait, so
    // that a gap the meter sees is the code's own. False when the deadline passed first.
    static bool spinUntil(const std::function<bool()>& condition, int timeoutMs);

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longestGapMs = 0;
};
