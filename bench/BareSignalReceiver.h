// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>

class QDBusMessage;

// The bare twin of the device library's ModemManager back end: a thread of its own with a bus
// connection of its own, receiving a modem's StateChanged with plain QtDBus and calling
// onSignal(newState) there, with nothing in between. With properties set it also receives the
// modems' PropertiesChanged (as the library does) and calls onSignal with a State it carries.
class BareSignalReceiver final : public QObject
{
    Q_OBJECT

public:
    BareSignalReceiver(const QString& busAddress, std::function<void(int)> onSignal,
                       bool properties = false);
    ~BareSignalReceiver() override;

    // Connects and subscribes on the receiver's thread; false when the bus refuses.
    bool start();
    void stop();

private slots:
    void onStateChanged(const QDBusMessage& message);
    void onPropertiesChanged(const QDBusMessage& message);

private:
    void subscribe(bool* ok);
    void unsubscribe();

    QString m_busAddress;
    std::function<void(int)> m_onSignal;
    bool m_properties;
    QThread m_thread;
    QDBusConnection m_bus;
};
