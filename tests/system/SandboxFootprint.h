// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// What a sandbox put on the machine: its processes, the namespaces they live in and the folders
// it made. Recorded while the sandbox runs, asked after it is gone: leftovers() names what is
// still there.
class SandboxFootprint final
{
public:
    // The process and those of its namespaces that differ from this process's own.
    void addProcess(qint64 pid);
    // Every process running now whose command line names the text (a folder of the sandbox).
    void addProcessesNaming(const QString& text);
    void addPath(const QString& path);

    QStringList leftovers() const;
    bool isEmpty() const;

private:
    static QString namespaceOf(const QString& pid, const char* kind);
    QStringList processesLeft() const;
    QStringList namespacesLeft() const;
    QStringList mountsLeft() const;

    QSet<qint64> m_processes;
    QSet<QString> m_namespaces;   // "net:[4026532281]", as /proc/PID/ns/ names them
    QStringList m_paths;
};
