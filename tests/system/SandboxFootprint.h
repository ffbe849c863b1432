// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// What a sandbox put on the machine: its processes, the namespaces they live in and the folders
// it made. Recorded while the sandbox runs, asked after it is gone: leftovers() names what is
// still there. The footprint holds each namespace open, so that its number cannot pass to a
// namespace made meanwhile (by a sandbox of another test) while it is being looked for; a
// process is known by its id and its start time for the same reason.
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

    QHash<qint64, QByteArray> m_processes;   // id -> start time
    QSet<QString> m_namespaces;   // "net:[4026532281]", as /proc/PID/ns/ names them
    QStringList m_paths;
    std::vector<std::shared_ptr<int>> m_held;   // descriptors of the namespaces, shared by copies
};
