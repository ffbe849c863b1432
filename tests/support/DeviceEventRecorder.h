// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

// The device-event callback of the suites of the ModemManager back end: records each event with
// the answers of the three queries as the callback saw them, on the library's own thread.
class DeviceEventRecorder final
{
public:
    struct Delivery {
        // "event:status:mode:type"
        std::string text;
        qint64 atUs = 0;
    };

    // "status:mode:type" as the queries answer now, "f" for a failed query.
    static QString answers();
    // "event:status:mode:type"
    static QString deliveryText(int32_t event);
    // CLOCK_MONOTONIC in microseconds, the clock of the deliveries' time stamps.
    static qint64 nowUs();

    // Forgets what was recorded and registers the callback: the library's return code.
    static int32_t attach();
    // Stops the back end, unregisters and waits for deliveries in flight; the simulated card is
    // reset in any case. False when a delivery was still in flight after waitMs.
    static bool detach(int waitMs);

    static bool record(int32_t event);
    static void clear();
    // Copies of their own, so that no data is shared with the delivering thread.
    static std::vector<Delivery> deliveryList();
    static QStringList deliveries();
    static QStringList deliveredEvents();
};
