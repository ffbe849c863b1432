// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "NmRules.h"
#include "NmSnapshot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantList>

class NmExchange;
class QDBusServiceWatcher;
class QTimer;

// Lives on the back end's own thread with a bus connection of its own: follows
// NetworkManager's signals, reads its connections and active connections into snapshots, and
// carries out the change requests of the user-interface thread. Every call gives up after
// NmNames::CallTimeoutMs.
class NmWorker final : public QObject
{
    Q_OBJECT

public:
    // busAddress: the system bus as libdbus names it (DBUS_SYSTEM_BUS_ADDRESS honoured).
    NmWorker(NmExchange* exchange, const QString& busAddress);

public slots:
    void start();
    void stop();
    void scheduleRefresh();
    void processRequests();

signals:
    // A new snapshot is in the exchange.
    void published();

private slots:
    void serviceOwnerChanged(const QString& name, const QString& oldOwner,
                             const QString& newOwner);
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);
    void refresh();

private:
    enum Failure { NoFailure, Gone, Slow, Denied, Skip, Refused };

    void subscribe();
    void unsubscribe();
    QDBusMessage call(const QString& path, const char* interface, const char* method,
                      const QVariantList& arguments = QVariantList());
    static Failure failureOf(const QDBusMessage& reply);
    static QString describe(const QDBusMessage& reply);
    bool readProfiles(QList<NmProfile>* profiles, QDBusMessage* failed);
    bool readActive(QList<NmActiveConnection>* active, QDBusMessage* failed);
    bool readSettings(const QString& path, NmSettingsMap* settings, QDBusMessage* failed);
    bool refreshNow();
    void publish(NmSnapshot snapshot);
    void publishFailure(const QDBusMessage& failed);
    int setDefault(const QString& id, QString* message);
    int applyIpType(const QString& ipType, QString* message);
    int update(const NmProfile& profile, const NmSettingsMap& settings, QString* message);
    int answerFor(const QDBusMessage& failed, const QString& what, QString* message) const;

    NmExchange* m_exchange;
    QString m_busAddress;
    QString m_connectionName;
    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    QTimer* m_refreshTimer = nullptr;
    QTimer* m_retryTimer = nullptr;
    NmSnapshot m_snapshot;
};
