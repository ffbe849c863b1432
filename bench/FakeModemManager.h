// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

// A stand-in for ModemManager in the same process as the measurement, so that a signal's
// send time is known exactly: owns the service's name on a bus, answers GetManagedObjects
// with one registered modem, and sends StateChanged on request.
class FakeModemManager final : public QDBusVirtualObject
{
    Q_OBJECT

public:
    explicit FakeModemManager(const QDBusConnection& bus);

    // Claims the name and exports the manager object; false when the bus refuses.
    bool publish();
    // A state change of modem 0, as the daemon sends it (the property change follows later).
    bool sendStateChanged(int oldState, int newState);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusConnection m_bus;
};
