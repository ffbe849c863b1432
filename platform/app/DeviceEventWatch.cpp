// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "DeviceEventWatch.h"

#include "ZoltDevSrv.h"

#include <QMetaObject>

#include <mutex>

namespace {
// The watch the callback reaches. The lock keeps the object alive while an event is queued to
// it; Qt drops what is still queued when the object goes.
std::mutex s_mutex;
DeviceEventWatch* s_watch = nullptr;
}

DeviceEventWatch::DeviceEventWatch(QObject* parent)
    : QObject(parent)
    , m_watching(false)
{
}

DeviceEventWatch::~DeviceEventWatch()
{
    stop();
}

bool DeviceEventWatch::start()
{
    if (m_watching)
        return true;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_watch = this;
    }
    m_watching = ZOLT_DevSrv_RegisterDevInitEventCallback(&DeviceEventWatch::onEvent) == 0;
    if (!m_watching) {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_watch = nullptr;
    }
    return m_watching;
}

// Not under the lock: unregistering waits for calls in flight, which may be waiting for it.
void DeviceEventWatch::stop()
{
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_watch == this)
            s_watch = nullptr;
    }
    if (m_watching)
        ZOLT_DevSrv_UnRegisterDevInitEventCallback(&DeviceEventWatch::onEvent);
    m_watching = false;
}

bool DeviceEventWatch::isWatching() const
{
    return m_watching;
}

void DeviceEventWatch::relay(int event)
{
    emit deviceEvent(event);
}

// The host only watches: the event counts as acted on by the page, not by the host.
bool DeviceEventWatch::onEvent(int32_t event)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_watch)
        QMetaObject::invokeMethod(s_watch, "relay", Qt::QueuedConnection, Q_ARG(int, event));
    return false;
}
