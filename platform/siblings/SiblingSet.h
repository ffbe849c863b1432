// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "SiblingsExport.h"

#include "DialupUIServiceSim.h"
#include "NetConnectSettingSim.h"
#include "NotifyServiceSim.h"

#include <QObject>
#include <QString>

class NetworkManagerSiblings;
class PluginContainer;

// The three siblings, registered in a container under their ids and interface numbers while the
// set exists. On the simulated platform the stand-ins serve; on the system platform the
// profile and dial-up siblings are NetworkManager's and the stand-ins stay unregistered. The
// notify service is always the host's own.
class HOSTSIBLINGS_EXPORT SiblingSet : public QObject
{
    Q_OBJECT

public:
    enum Platform { Simulated, System };

    explicit SiblingSet(PluginContainer* container, Platform platform = Simulated);
    ~SiblingSet() override;
    SiblingSet(const SiblingSet&) = delete;
    SiblingSet& operator=(const SiblingSet&) = delete;

    // The platform whose siblings are registered: System only where this build has it.
    Platform platform() const;
    // Why the system siblings were asked for and are not in use; empty otherwise.
    QString problem() const;
    // Why the system siblings cannot answer right now; empty while they can.
    QString status() const;
    // The NetworkManager siblings, or null.
    NetworkManagerSiblings* system() const;
    // After the host saved the page: the stored IP type taken to the platform (nothing to do
    // on the simulated one). 0 on success.
    int applySavedSettings();

    DialupUIServiceSim dialup;
    NetConnectSettingSim netConnect;
    NotifyServiceSim notify;

signals:
    // Something the page shows changed (NTF_PROFILES_UPDATED, NTF_CONNECTION_STATE_CHANGED).
    void notifyModule(int code);
    void statusChanged(const QString& status);
    // A change the platform refused, for the host's status line.
    void problemReported(const QString& text);

private:
    void registerSiblings(QObject* dialupSibling, QObject* netConnectSibling);
    bool startSystem();

    PluginContainer* m_container;
    Platform m_platform;
    QString m_problem;
    NetworkManagerSiblings* m_system;
};
