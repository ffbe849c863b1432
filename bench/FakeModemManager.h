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
    // The state modem 0 is reported in by GetManagedObjects (8 unless set).
    void setInitialState(int state);
    // A StateChanged of modem 0 alone.
    bool sendStateChanged(int oldState, int newState);
    // A state change of modem 0 as the daemon sends it: PropertiesChanged(State), StateChanged.
    bool sendStatePair(int oldState, int newState);
    // PropertiesChanged(Ports) of modem 0: a net port and an AT port, or the AT port alone.
    bool sendPorts(bool withNet);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    bool sendProperty(const QString& name, const QVariant& value);

    QDBusConnection m_bus;
    int m_initialState = 8;
};
