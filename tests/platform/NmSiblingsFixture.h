// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class IDialupUIService;
class INetConnectSetting;
class INotify;
class NetworkManagerSiblings;
class PluginContainer;
class SiblingSet;

// The profile and dial-up siblings of the system platform for one test, in a container of their
// own, reached by id and interface number as the module reaches them. Whatever serves them (a
// mock, the real daemon) must outlive the fixture.
class NmSiblingsFixture final
{
public:
    NmSiblingsFixture();
    ~NmSiblingsFixture();
    NmSiblingsFixture(const NmSiblingsFixture&) = delete;
    NmSiblingsFixture& operator=(const NmSiblingsFixture&) = delete;

    // The stored IP types and the methods they give the default connection, which starts with
    // "disabled" and "ignore" (columns ipType, result, ipv4, ipv6).
    static void addIpTypeRows();

    // Registers the system siblings; they start reading the service at once.
    void start();
    // A first snapshot was made.
    bool answered() const;
    // The first reading is over: every listed connection answered or was left out.
    bool settled() const;

    SiblingSet* set() const;
    NetworkManagerSiblings* system() const;
    INetConnectSetting* netConnect() const;
    IDialupUIService* dialup() const;
    // The dial-up sibling as the receiver of the page's notifications.
    INotify* dialupReceiver() const;
    // What the profile sibling answers; result gets its code (-1 without the sibling).
    QStringList profiles(int* result = nullptr) const;
    QString currentDefault(int* result = nullptr) const;

private:
    std::unique_ptr<PluginContainer> m_container;
    std::unique_ptr<SiblingSet> m_set;
};
