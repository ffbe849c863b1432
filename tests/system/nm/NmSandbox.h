// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "SandboxFootprint.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class PrivateBus;
class QProcess;

// The real NetworkManager, run as root in a network namespace and a mount namespace of its
// own (empty tmpfs over /run and /var/lib/NetworkManager, its own sysfs), with its own
// configuration and keyfile folder, on a private bus: its own one, or one the test gives (to
// share it with ModemManager). Nothing of the machine's bus, network or configuration is
// reached. The destructor ends every process it started by its process id, also when a test
// fails; the kernel ends them when the test itself dies; the namespaces end with them.
class NmSandbox final
{
public:
    // On a bus of its own, which also becomes this process's system bus (see PrivateBus).
    NmSandbox();
    // On a bus someone else started; it is neither started nor ended here.
    explicit NmSandbox(const QString& busAddress);
    ~NmSandbox();
    NmSandbox(const NmSandbox&) = delete;
    NmSandbox& operator=(const NmSandbox&) = delete;

    static QString serviceName();

    // Starts the bus (when it is its own) and NetworkManager, and returns once NetworkManager
    // has finished starting; false with errorString() when anything is missing or fails.
    // With readOnlyKeyfiles the keyfile folder is mounted read-only for NetworkManager.
    bool start(bool readOnlyKeyfiles = false);
    // Ends NetworkManager as a service manager would (SIGTERM) and returns once it is gone.
    bool stop();
    bool isRunning() const;
    // NetworkManager's process id while it runs, else 0.
    qint64 pid() const;

    QString busAddress() const;
    // Its own bus, for mocks beside NetworkManager; nullptr on a given bus.
    PrivateBus* ownBus() const;
    QDBusConnection connection() const;

    QString keyfileFolder() const;
    // A keyfile as NetworkManager wants it (mode 0600), read at the next start or reload.
    bool writeKeyfile(const QString& name, const QByteArray& text);
    QByteArray readKeyfile(const QString& name) const;
    // Every keyfile removed and NetworkManager told to reload: no connection is left.
    bool clearConnections();
    // nmcli against this NetworkManager; false (output kept) when it fails.
    bool nmcli(const QStringList& arguments, QString* output = nullptr);

    QString errorString() const;
    QString log() const;
    const SandboxFootprint& footprint() const;

private:
    bool prepare();
    bool writeFile(const QString& path, const QByteArray& text);
    QString launchScript(bool readOnlyKeyfiles) const;
    bool waitUntilStarted();
    bool startupDone();
    void endNetworkManager(int signal);
    bool fail(const QString& text);

    std::unique_ptr<PrivateBus> m_ownBus;
    QString m_busAddress;
    QString m_connectionName;
    QTemporaryDir m_dir;
    QProcess* m_process = nullptr;
    qint64 m_pid = 0;
    bool m_prepared = false;
    QString m_errorString;
    SandboxFootprint m_footprint;
};
