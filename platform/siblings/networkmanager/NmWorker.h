// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "NmRules.h"
#include "NmSnapshot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariantList>

class NmExchange;
class QDBusServiceWatcher;
class QTimer;

// Lives on the back end's own thread with a bus connection of its own: follows
// NetworkManager's signals, reads its connections and active connections into snapshots, and
// carries out the change requests of the user-interface thread. Every call gives up after
// NmNames::CallTimeoutMs.
//
// Reading is done one call at a time, each from the event loop, so that requests and signals
// are served in between; what answered is kept, and a connection that did not answer in time
// is asked again later without the others being read again. Signals only mark what they
// concern; a burst of them is merged into one reading (NmNames::QuietMs, MergeAtMostMs).
class NmWorker final : public QObject
{
    Q_OBJECT

public:
    // busAddress: the system bus as libdbus names it (DBUS_SYSTEM_BUS_ADDRESS honoured).
    NmWorker(NmExchange* exchange, const QString& busAddress);

public slots:
    void start();
    void stop();
    void processRequests();

signals:
    // A new snapshot is in the exchange.
    void published();

private slots:
    void serviceOwnerChanged(const QString& name, const QString& oldOwner,
                             const QString& newOwner);
    void listChanged();
    void connectionUpdated(const QDBusMessage& message);
    void activityChanged();
    void propertiesChanged(const QDBusMessage& message);
    void takeChanges();
    void advance();
    void retrySlow();

private:
    enum Failure { NoFailure, Gone, Slow, Denied, Skip, Refused };

    // What is known of one listed connection.
    struct Entry {
        enum State { Unread, Read, Failed };
        State state = Unread;
        bool dirty = false;          // changed since it was read
        bool slow = false;           // did not answer in this pass
        bool gsm = false;
        NmProfile profile;
        QString problem;             // why it is left out
        int kind = 0;                // NmReader::Outcome, or -1 for a refusal
    };

    void subscribe();
    void unsubscribe();
    QDBusMessage call(const QString& path, const char* interface, const char* method,
                      const QVariantList& arguments = QVariantList());
    static Failure failureOf(const QDBusMessage& reply);
    static QString describe(const QDBusMessage& reply);

    void resume();
    void noteChange();
    void forgetAll();
    bool step();
    bool readList();
    bool readEntry(const QString& path);
    bool readActive();
    QString nextToRead() const;
    bool anySlow() const;
    void serviceGone(const QString& note);
    void publish();
    NmSnapshot current() const;

    void absorbPending();
    bool catchUp();
    int setDefault(const QString& id, QString* message);
    int applyIpType(const QString& ipType, QString* message);
    int readFresh(const NmProfile& target, bool makesDefault, NmSettingsMap* settings,
                  NmProfile* fresh, QString* message);
    int update(const NmProfile& target, const NmSettingsMap& settings, bool makesDefault,
               QString* message);
    int refusal(const QDBusMessage& failed, const QString& id, bool makesDefault,
                QString* message);
    void setEntry(const QString& path, const NmSettingsMap& settings);

    NmExchange* m_exchange;
    QString m_busAddress;
    QString m_connectionName;
    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    QTimer* m_stepTimer = nullptr;
    QTimer* m_mergeTimer = nullptr;
    QTimer* m_retryTimer = nullptr;
    QElapsedTimer m_burst;
    QElapsedTimer m_sincePublish;

    // The signals of a burst, taken over together.
    bool m_pendingList = false;
    bool m_pendingActive = false;
    QSet<QString> m_pendingPaths;
    bool m_pendingAll = false;

    NmSnapshot::Service m_service = NmSnapshot::Unknown;
    bool m_answered = false;
    bool m_stale = false;
    QString m_note;
    bool m_listDirty = true;
    bool m_listSlow = false;
    bool m_activeDirty = true;
    bool m_activeSlow = false;
    QStringList m_listed;
    bool m_moreConnections = false;
    QString m_listProblem;
    int m_listKind = 0;
    QHash<QString, Entry> m_entries;
    QList<NmActiveConnection> m_active;
    bool m_moreActive = false;
    QString m_activeProblem;
    int m_activeKind = 0;
    bool m_inPass = false;
    QElapsedTimer m_pass;
    quint64 m_serial = 0;
};
