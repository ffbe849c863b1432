// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <stdint.h>

class EventCoalescer;
class ModemCache;
class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// Follows the modem service on a bus connection of its own, from the back end's thread: keeps
// the cache up to date and raises the device events that follow from each change. It only
// reads; no method it calls changes a modem.
class ModemManagerWatcher final : public QObject
{
    Q_OBJECT

public:
    ModemManagerWatcher(ModemCache& cache, const QString& busAddress);
    ~ModemManagerWatcher() override;

    void start();

private slots:
    void onOwnerChanged(const QString& service, const QString& oldOwner,
                        const QString& newOwner);
    void onManagedObjects(QDBusPendingCallWatcher* call);
    void onInterfacesAdded(const QDBusMessage& message);
    void onInterfacesRemoved(const QDBusMessage& message);
    void onStateChanged(const QDBusMessage& message);
    void onPropertiesChanged(const QDBusMessage& message);

private:
    void stop();
    bool subscribe();
    void unsubscribe();
    void fill();
    void serviceGone();
    void raise(int32_t event);
    bool modemOf(const QDBusMessage& message, uint32_t* index) const;
    // A signal or reply of another form than the API's: noted, and nothing of it is used.
    bool expect(const QDBusMessage& message, const char* signature);
    void note(bool unexpected, bool overLimit);
    // The event of a change of the chosen modem's state, or 0 for none.
    static int32_t stateEvent(int32_t before, int32_t after);

    ModemCache& m_cache;
    QString m_busAddress;
    QString m_connectionName;
    QDBusConnection m_bus;
    QDBusServiceWatcher* m_serviceWatcher = nullptr;
    EventCoalescer* m_events = nullptr;
    // Replies to an earlier fill than the latest are dropped.
    uint64_t m_fill = 0;
    // Events are raised only once the cache has been filled from the current owner.
    bool m_filled = false;
};
