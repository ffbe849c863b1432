// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

class QProcess;

// A message bus of the test's own, with mocked services on it. The bus stands in for the
// system bus: start() points DBUS_SYSTEM_BUS_ADDRESS of this process at it, so code that opens
// "the system bus" meets the mocks and never the machine's own bus. Every process it starts
// dies with the test, also when the test crashes (parent-death signal), and the destructor
// ends them by their process ids.
class PrivateBus final
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Starts the bus daemon and connects to it; false with errorString() when it cannot.
    bool start();
    QString address() const;
    QString errorString() const;

    // Runs python-dbusmock with the template (a file path or one of dbusmock's own template
    // names) on this bus; returns once busName has an owner, false when it never gets one.
    bool startMock(const QString& templatePath, const QString& busName,
                   const QString& parametersJson = QString());
    // Ends the mock that owns busName and returns once the name has left the bus.
    bool stopMock(const QString& busName);

    // The test's own connection to the bus.
    QDBusConnection connection() const;

private:
    bool writeConfig();
    bool readAddress(QProcess* daemon);
    QProcess* launch(const QString& program, const QStringList& arguments);
    bool waitForOwner(const QString& busName, bool owned, QProcess* watched);
    void endProcess(QProcess* process);
    bool fail(const QString& text);

    QTemporaryDir m_dir;
    QString m_address;
    QString m_errorString;
    QString m_connectionName;
    QProcess* m_daemon = nullptr;
    QMap<QString, QProcess*> m_mocks;
    QByteArray m_previousSystemBus;
    bool m_hadSystemBus = false;
};
