// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ModemManagerBackend.h"

#include "ModemManagerThread.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdlib>

namespace {

// Answers queries from a cache that a separate thread fills, and controls that thread's life.
// m_lifeMutex serialises start, stop and restart; the methods ending in Locked expect it to be
// held. A start resets the cache before the thread exists, and a stop joins the thread before
// writing its final status, so neither races with the thread's own writes.
const char* const kDefaultSystemBus = "unix:path=/var/run/dbus/system_bus_socket";

} // namespace

ModemManagerBackend& ModemManagerBackend::instance()
{
    // Never destroyed: the thread is stopped with the application object, before the
    // library's statics go.
    static ModemManagerBackend* const backend = new ModemManagerBackend;
    return *backend;
}

ModemManagerBackend::ModemManagerBackend()
{
    std::lock_guard<std::mutex> lock(m_lifeMutex);
    startLocked();
}

ModemManagerBackend::~ModemManagerBackend()
{
    stop();
}

DeviceBackend::Answer ModemManagerBackend::call(Function function)
{
    return m_cache.answer(function);
}

DevSrvSystem::Snapshot ModemManagerBackend::snapshot() const
{
    return m_cache.snapshot();
}

bool ModemManagerBackend::waitUntilAnswered(int timeoutMs) const
{
    return m_cache.waitUntilAnswered(timeoutMs);
}

// Reads the environment again, so a changed bus address or pinned modem takes effect here.
void ModemManagerBackend::restart()
{
    std::lock_guard<std::mutex> lock(m_lifeMutex);
    stopLocked();
    startLocked();
}

void ModemManagerBackend::stop()
{
    std::lock_guard<std::mutex> lock(m_lifeMutex);
    stopLocked();
}

void ModemManagerBackend::startLocked()
{
    m_cache.reset(systemBusAddress(), pinnedModem());
    if (!QCoreApplication::instance()) {
        // Failed counts as an answer, so waiters return instead of running into their timeout.
        m_cache.setStatus(DevSrvSystem::Failed, "no application object: the back end needs one");
        return;
    }
    // Guarded by m_lifeMutex; restarts must not add the routine again.
    static bool stopRegistered = false;
    if (!stopRegistered) {
        qAddPostRoutine(&ModemManagerBackend::stopAtExit);
        stopRegistered = true;
    }
    m_thread.reset(new ModemManagerThread(m_cache, QString::fromStdString(systemBusAddress())));
    m_thread->start();
}

void ModemManagerBackend::stopLocked()
{
    if (m_thread) {
        m_thread->quit();
        // The watcher lives on the thread's stack and uses m_cache, so it has to be gone before
        // the thread object is deleted.
        m_thread->wait();
        m_thread.reset();
    }
    m_cache.setStatus(DevSrvSystem::Stopped);
}

void ModemManagerBackend::stopAtExit()
{
    instance().stop();
}

std::string ModemManagerBackend::systemBusAddress()
{
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return address && *address ? std::string(address) : std::string(kDefaultSystemBus);
}

int64_t ModemManagerBackend::pinnedModem()
{
    const char* text = std::getenv("CONNECTMGR_MODEM");
    // strtoull would accept leading spaces and signs and turn "-1" into a huge number, so the
    // first character must be a digit.
    if (!text || *text < '0' || *text > '9')
        return -1;
    char* end = nullptr;
    errno = 0;
    const unsigned long long index = std::strtoull(text, &end, 10);
    // "7" gives 7, while "7a" and "4294967296" give -1; errno reports values too large for
    // strtoull itself.
    if (errno != 0 || *end != '\0' || index > 0xFFFFFFFFull)
        return -1;
    return static_cast<int64_t>(index);
}
