// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// A fault layer for the settings tests, preloaded into settings_child: write() calls on files
// inside CONNECTMGR_FAULT_FOLDER fail as on a full disk (CONNECTMGR_FAULT=nospace), or report
// every byte written while the disk keeps only half of them (CONNECTMGR_FAULT=short).
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

WriteFunction realWrite()
{
    static WriteFunction function = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    return function;
}

bool insideFaultFolder(int fd)
{
    const char* folder = std::getenv("CONNECTMGR_FAULT_FOLDER");
    if (!folder || !*folder || fd <= 2)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    const size_t prefix = std::strlen(folder);
    return std::strncmp(path, folder, prefix) == 0 && path[prefix] == '/';
}

} // namespace

extern "C" __attribute__((visibility("default"))) ssize_t write(int fd, const void* buffer,
                                                           size_t count)
{
    const WriteFunction real = realWrite();
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    if (count == 0 || !insideFaultFolder(fd))
        return real(fd, buffer, count);
    const char* fault = std::getenv("CONNECTMGR_FAULT");
    if (fault && std::strcmp(fault, "short") == 0) {
        const ssize_t written = real(fd, buffer, count / 2);
        return written < 0 ? written : ssize_t(count);
    }
    errno = ENOSPC;
    return -1;
}
