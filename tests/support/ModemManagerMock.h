// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class PrivateBus;

// Drives the project's ModemManager mock on a PrivateBus: brings the service up and down and
// changes its modems, each change sending the signals the real daemon sends.
class ModemManagerMock final
{
public:
    explicit ModemManagerMock(PrivateBus& bus);

    static QString serviceName();
    static QString templatePath();
    static QString modemPath(uint index);
    // {port name: port type}
    static QVariantMap ports(const QStringList& namesAndTypes);

    // parametersJson as the template takes it: {"modems": [...], "deny": true}.
    bool start(const QString& parametersJson = QString());
    bool stop();
    // As the daemon comes back: on the bus with no modems; exportModems() then exports those of
    // parametersJson, as the daemon does a few seconds later.
    bool startEmpty(const QString& parametersJson);
    bool exportModems();

    bool addModem(uint index, int state, const QVariantMap& ports, uint ipFamilies);
    bool removeModem(uint index);
    bool setState(uint index, int state);
    bool setPorts(uint index, const QVariantMap& ports);
    bool setIpFamilies(uint index, uint ipFamilies);
    bool addInterface(uint index, const QString& interface);
    bool rawStateChanged(uint index, int oldState, int newState);
    bool stateBurst(uint index, uint count);
    // PropertiesChanged(State) without StateChanged.
    bool stateProperty(uint index, int state);
    bool setLock(uint index, uint lock, uint failedReason);
    // The PIN taken, in the daemon's steps: UnlockRequired and locked -> initializing; the
    // other interfaces removed and added again; initializing -> disabled. unlock() does all.
    bool enterPin(uint index);
    bool churnInterfaces(uint index);
    bool unlock(uint index);
    // The hostile service (see the template): the form of GetManagedObjects' reply, crafted
    // signals, a flood of state changes ending in finalState.
    bool setManagedObjectsReply(const QString& kind, uint count = 0);
    bool rawSignal(const QString& kind, uint index, uint count = 0);
    bool stateFlood(uint index, uint count, int low, int high, int finalState);
    // The names of the methods called on the object, oldest first.
    QStringList calls(const QString& path, bool* ok);

    QString errorString() const;

private:
    bool control(const QString& method, const QVariantList& arguments);

    PrivateBus& m_bus;
    QString m_errorString;
};
