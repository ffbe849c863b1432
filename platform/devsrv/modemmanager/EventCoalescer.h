// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <stdint.h>

// Merges the device events of changes that come faster than a page can show them. An event
// after a quiet spell goes out at once; those that follow within QuietMs of each other are
// merged and go out once the bus has been quiet for QuietMs; while a flood goes on, after
// FirstDelayMs and then at doubling spells up to MaxDelayMs, so that a long burst gives a
// handful of events and an endless one still shows. A merge keeps what lasts: 6011 when the
// modems changed, 6014 when the card became usable and still is, else 6016. Lives on the back
// end's thread.
class EventCoalescer final : public QObject
{
    Q_OBJECT

public:
    enum Timing {
        QuietMs = 25,
        FirstDelayMs = 500,
        MaxDelayMs = 4000
    };

    // post sends one event; usable tells whether the chosen card is usable now.
    EventCoalescer(std::function<void(int32_t)> post, std::function<bool()> usable,
                   QObject* parent = nullptr);

    // An event that a change raises: sent now or merged.
    void add(int32_t event);
    // Sends the event now, with anything merged so far (the first answer's event, which
    // waitUntilAnswered covers).
    void addNow(int32_t event);
    // Forgets what was merged.
    void clear();

private:
    void merge(int32_t event);
    void flush();
    void flushDuringFlood();
    void onTimer();

    std::function<void(int32_t)> m_post;
    std::function<bool()> m_usable;
    QTimer m_timer;
    // Since the last change, and since the last event went out.
    QElapsedTimer m_sinceChange;
    QElapsedTimer m_sinceFlush;
    qint64 m_delayMs = FirstDelayMs;
    bool m_modems = false;
    bool m_becameUsable = false;
    bool m_other = false;
};
