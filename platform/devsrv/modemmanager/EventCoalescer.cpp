// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "EventCoalescer.h"

#include "ZoltDevSrv.h"

#include <utility>

// Folds incoming device events into three flags and posts them through a callback, at once after a
// quiet spell and in batches otherwise. The running timer marks an open window: add() posts
// straight away only when it is stopped, and each flush starts it again. onTimer() then lets the
// window end if nothing is pending, flushes, or waits on.
EventCoalescer::EventCoalescer(std::function<void(int32_t)> post, std::function<bool()> usable,
                               QObject* parent)
    : QObject(parent)
    , m_post(std::move(post))
    , m_usable(std::move(usable))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &EventCoalescer::onTimer);
}

void EventCoalescer::add(int32_t event)
{
    merge(event);
    m_sinceChange.start();
    if (!m_timer.isActive()) {
        m_delayMs = FirstDelayMs;
        flush();
        return;
    }
    if (m_sinceFlush.elapsed() >= m_delayMs)
        flushDuringFlood();
}

void EventCoalescer::flushDuringFlood()
{
    flush();
    // The waits grow 500, 1000, 2000, 4000 ms and stay there until a quiet spell sets them back to
    // 500.
    m_delayMs = qMin<qint64>(m_delayMs * 2, MaxDelayMs);
}

void EventCoalescer::addNow(int32_t event)
{
    merge(event);
    m_sinceChange.start();
    flush();
}

void EventCoalescer::clear()
{
    m_modems = m_becameUsable = m_other = false;
}

void EventCoalescer::merge(int32_t event)
{
    if (event == ZOLT_EVENT_DEV_CHANGE_6011)
        m_modems = true;
    else if (event == ZOLT_EVENT_DEV_DEVICE_INIT_FINISH)
        m_becameUsable = true;
    else
        m_other = true;
}

// Sends what was merged (6011 for a change of the modems; 6014 if the card became usable and
// still is, else 6016 for any other change) and opens a window in which the next ones merge.
void EventCoalescer::flush()
{
    const bool initialised = m_becameUsable && m_usable();
    // With no modem change pending, a card that became usable but no longer is gives 6016 instead
    // of 6014.
    const bool other = (m_other || m_becameUsable) && !initialised && !m_modems;
    if (m_modems)
        m_post(ZOLT_EVENT_DEV_CHANGE_6011);
    if (initialised)
        m_post(ZOLT_EVENT_DEV_DEVICE_INIT_FINISH);
    if (other)
        m_post(ZOLT_EVENT_DEV_CHANGE_6016);
    clear();
    m_sinceFlush.start();
    m_timer.start(QuietMs);
}

void EventCoalescer::onTimer()
{
    // Leaving the timer stopped ends the window, so the next add() posts at once.
    if (!m_modems && !m_becameUsable && !m_other)
        return;
    const qint64 quiet = m_sinceChange.elapsed();
    if (quiet >= QuietMs) {
        m_delayMs = FirstDelayMs;
        flush();
        return;
    }
    if (m_sinceFlush.elapsed() >= m_delayMs) {
        flushDuringFlood();
        return;
    }
    // A change 10 ms ago leaves 15 of the 25 ms to wait.
    m_timer.start(int(QuietMs - quiet));
}
