// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "DeviceEventRecorder.h"

#include "DevSrvSim.h"
#include "DevSrvSystem.h"
#include "ZoltDevSrv.h"

#include <QLatin1Char>

#include <chrono>
#include <mutex>

namespace {

// A standard mutex, which the thread sanitizer sees (Debian's Qt is not instrumented).
std::mutex g_mutex;
// Filled on the delivering thread and read by the test, so it is touched only with g_mutex held.
std::vector<DeviceEventRecorder::Delivery> g_deliveries;

// The value counts only when the code is 0: code 0 with value 3 gives "3", any other code gives
// "f".
QString answerText(int32_t code, int32_t value)
{
    return code == 0 ? QString::number(value) : QStringLiteral("f");
}

} // namespace

// Asks one query after the other, and a failure spoils only its own field: status 1, a failed mode
// and type 0 give "1:f:0".
QString DeviceEventRecorder::answers()
{
    int32_t status = 0;
    _ZOLT_EN_DIALMODE mode = ZOLT_DIALMODE_RAS_ONLY;
    int32_t type = 0;
    const int32_t statusCode = ZOLT_DevSrv_GetDevStatus(&status);
    const int32_t modeCode = ZOLT_NetConnectSrv_DSGetDialMode(&mode);
    const int32_t typeCode = ZOLT_NetConnectSrv_DSGetDialType(&type);
    return QStringLiteral("%1:%2:%3")
        .arg(answerText(statusCode, status), answerText(modeCode, static_cast<int32_t>(mode)),
             answerText(typeCode, type));
}

QString DeviceEventRecorder::deliveryText(int32_t event)
{
    return QString::number(event) + QLatin1Char(':') + answers();
}

qint64 DeviceEventRecorder::nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int32_t DeviceEventRecorder::attach()
{
    // Clearing comes before registering, so an event delivered during the registration is kept.
    clear();
    return ZOLT_DevSrv_RegisterDevInitEventCallback(&DeviceEventRecorder::record);
}

bool DeviceEventRecorder::detach(int waitMs)
{
    // The source of events stops first, then the callback is withdrawn, and only then is it useful
    // to wait for deliveries still running. The reset comes last, once the result of the wait is
    // known.
    DevSrvSystem::stop();
    ZOLT_DevSrv_UnRegisterDevInitEventCallback(&DeviceEventRecorder::record);
    const bool settled = DevSrvSim::waitForDeliveries(waitMs);
    DevSrvSim::reset();
    return settled;
}

bool DeviceEventRecorder::record(int32_t event)
{
    // The time is taken before the queries so that they do not delay the stamp. The text is also
    // built before locking, which keeps the mutex free while the library is called.
    const qint64 at = nowUs();
    const std::string text = deliveryText(event).toStdString();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_deliveries.push_back({text, at});
    return true;
}

void DeviceEventRecorder::clear()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_deliveries.clear();
}

std::vector<DeviceEventRecorder::Delivery> DeviceEventRecorder::deliveryList()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_deliveries;
}

QStringList DeviceEventRecorder::deliveries()
{
    QStringList texts;
    for (const Delivery& delivery : deliveryList())
        texts << QString::fromStdString(delivery.text);
    return texts;
}

QStringList DeviceEventRecorder::deliveredEvents()
{
    QStringList events;
    // The event is the field before the first colon, so "4:1:f:0" gives "4".
    for (const QString& delivery : deliveries())
        events << delivery.section(QLatin1Char(':'), 0, 0);
    return events;
}
