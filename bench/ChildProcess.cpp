// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ChildProcess.h"

#include <QByteArray>
#include <QList>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs a program to its end, timing it from just before the spawn until it has been reaped, and
// takes its peak memory from the VmHWM line it prints. The program must be given as a path, since
// PATH is not searched. Any failure returns a result whose ok was not set.
extern char** environ;

namespace {

long peakFrom(const QByteArray& output)
{
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("VmHWM:")) {
            // "VmHWM:   5120 kB" becomes "5120 kB" after the six-character label is cut, then
            // 5120.
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

} // namespace

ChildProcess::Result ChildProcess::run(const QString& program, const QStringList& arguments)
{
    std::vector<QByteArray> texts;
    texts.push_back(program.toLocal8Bit());
    for (const QString& argument : arguments) {
        texts.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> argv;
    // Pointers are taken only once texts is complete, because growing it could move the arrays.
    for (QByteArray& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    Result result;
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this end stays open, the read loop never sees the end of the output.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return result;
    }
    QByteArray text;
    char buffer[4096];
    ssize_t n = 0;
    // Drained before waiting, so a child with much output cannot block on a full pipe.
    while ((n = read(output[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, int(n));
    }
    close(output[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return result;
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.maxRssKiB = peakFrom(text);
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && result.maxRssKiB > 0;
    return result;
}
