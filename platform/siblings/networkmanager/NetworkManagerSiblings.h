// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "SiblingsExport.h"
#include "NmDialupService.h"
#include "NmExchange.h"
#include "NmNetConnectSetting.h"
#include "NmSnapshot.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

class NmWorker;

// The profile and dial-up siblings backed by NetworkManager, and the thread that talks to it.
// The siblings answer from the latest snapshot the thread delivered and never wait on the bus;
// a change waits at most 2 s for its answer. Changes seen on the bus reach the module as the
// host's notifications, after the call that is running has returned.
class HOSTSIBLINGS_EXPORT NetworkManagerSiblings final : public QObject
{
    Q_OBJECT

public:
    explicit NetworkManagerSiblings(QObject* parent = nullptr);
    ~NetworkManagerSiblings() override;

    // Starts the thread and waits at most 2 s for NetworkManager's first answer.
    void start();

    NmDialupService* dialup();
    NmNetConnectSetting* netConnect();
    const NmSnapshot& snapshot() const;
    // 0 while the snapshot can be answered from, else the reason as a sibling result.
    int readResult() const;
    // Empty while NetworkManager answers; otherwise what the user should know about it.
    QString status() const;
    QString lastProblem() const;

    int setDefaultProfile(const QString& id);
    // Applies the IP type in the host's settings store to the default gsm connection.
    int applyStoredIpType();
    int applyIpType(const QString& ipType);

signals:
    void notifyModule(int code);
    void statusChanged(const QString& status);
    void problem(const QString& text);

private slots:
    void takeLatest();
    void flushNotifications();

private:
    int run(NmRequest::Kind kind, const QString& argument);
    void adopt(const NmSnapshot& snapshot);
    static QString statusOf(const NmSnapshot& snapshot);
    static QString serviceLine(const NmSnapshot& snapshot);
    static QStringList answerLines(const NmSnapshot& snapshot);

    NmExchange m_exchange;
    QThread m_thread;
    NmWorker* m_worker;
    NmDialupService m_dialup;
    NmNetConnectSetting m_netConnect;
    NmSnapshot m_snapshot;
    QString m_status;
    QString m_lastProblem;
    bool m_profilesChanged = false;
    bool m_activityChanged = false;
    bool m_flushPending = false;
};
