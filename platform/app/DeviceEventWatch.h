// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QObject>

#include <stdint.h>

// Tells the host, on its own thread, that the device library announced an event, so that the
// status line can follow the card as the page does. The library calls a plain function on a
// thread of its own; that call only queues a signal to this object. One watch at a time.
class DeviceEventWatch : public QObject
{
    Q_OBJECT

public:
    explicit DeviceEventWatch(QObject* parent = nullptr);
    ~DeviceEventWatch() override;

    // Registers with the device library; false (and nothing registered) when it refuses.
    bool start();
    void stop();
    bool isWatching() const;

signals:
    void deviceEvent(int event);

private slots:
    void relay(int event);

private:
    static bool onEvent(int32_t event);

    bool m_watching;
};
