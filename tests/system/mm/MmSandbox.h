// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QProcess;

// The real ModemManager on emulated data cards (mm_sandbox.py), for the tests of the system
// platform: start() points DBUS_SYSTEM_BUS_ADDRESS of this process at the sandbox's bus, and
// command() drives the cards. The sandbox dies with the test (parent-death signal), and the
// destructor ends it and waits until every process it started is gone.
class MmSandbox final
{
public:
    MmSandbox() = default;
    ~MmSandbox();
    MmSandbox(const MmSandbox&) = delete;
    MmSandbox& operator=(const MmSandbox&) = delete;

    // Its own private bus, or the bus at busAddress; false with errorString() when it cannot.
    bool start(const QString& busAddress = QString());
    // Sends one command line and returns the answer's text after "ok" (empty for a bare "ok");
    // false with errorString() for an "error" answer, an ended sandbox or no answer in time.
    bool run(const QString& command, QString* answer = nullptr, int timeoutMs = 60000);
    // Ends the sandbox; true once it and every process it started are gone.
    bool stop();

    QString address() const;
    QString errorString() const;
    // The processes the sandbox started and still runs, and the sandbox itself.
    QList<qint64> processIds() const;
    // The folder that holds every file of the sandbox (its TMPDIR); empty once it has ended.
    QString folder() const;

    // ModemManager's names for the numbers of the walk, as the sandbox's "wait" takes them.
    static QString stateName(int state);
    // Whether a process with this id still runs (a zombie counts as gone).
    static bool processRuns(qint64 pid);

private:
    bool fail(const QString& text);
    QString readLine(int timeoutMs);

    QTemporaryDir m_dir;
    QProcess* m_process = nullptr;
    QString m_address;
    QString m_errorString;
    QList<qint64> m_started;
    QByteArray m_previousSystemBus;
    bool m_hadSystemBus = false;
    bool m_busSet = false;
};
