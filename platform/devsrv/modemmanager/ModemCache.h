// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "DevSrvSystem.h"
#include "DeviceBackend.h"

#include <condition_variable>
#include <map>
#include <mutex>

// What the back end knows of the service and its modems, and the answers to the queries that
// follow from it. Written by the back end's thread, read by every caller; no call waits on
// anything but the short lock.
class ModemCache
{
public:
    // Forgets everything: status Starting, no modems.
    void reset(const std::string& busAddress, int64_t pinnedIndex);
    // A status other than Ready forgets the modems: without the service there are none. Any
    // status but Starting is an answer (see waitUntilAnswered).
    void setStatus(DevSrvSystem::BusStatus status, const std::string& detail = std::string());
    // The service's modems as a whole, and whether reading them met something unexpected or
    // past a limit; status Ready. The answer is complete with markAnswered(), once its event
    // is queued.
    void replaceModems(const std::vector<DevSrvSystem::Modem>& modems, bool unexpected,
                       bool overLimit);
    void markAnswered();
    // Waits until the first answer after reset() is in; false on timeout.
    bool waitUntilAnswered(int timeoutMs) const;
    // False (and nothing kept) when it would be one modem more than the limit.
    bool putModem(const DevSrvSystem::Modem& modem);
    // Something the service sent since its last full answer was unreadable, or too much.
    void noteUnexpected();
    void noteOverLimit();
    // False when there was no such modem.
    bool removeModem(uint32_t index);

    // Changes one modem (nothing when there is no such modem); returns whether it exists.
    template <typename Change>
    bool changeModem(uint32_t index, Change change)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_modems.find(index);
        if (found == m_modems.end())
            return false;
        change(found->second);
        ++m_generation;
        return true;
    }

    bool isChosen(uint32_t index) const;
    // Whether the modem the queries answer from is there and usable (status 3).
    bool chosenUsable() const;
    DevSrvSystem::BusStatus status() const;
    DeviceBackend::Answer answer(DeviceBackend::Function function) const;
    DevSrvSystem::Snapshot snapshot() const;

private:
    // The modem the queries answer from: the pinned one, else the lowest index; null if none.
    const DevSrvSystem::Modem* chosen() const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_answeredChanged;
    bool m_answered = false;
    DevSrvSystem::BusStatus m_status = DevSrvSystem::Stopped;
    std::string m_detail;
    std::string m_busAddress;
    int64_t m_pinnedIndex = -1;
    std::map<uint32_t, DevSrvSystem::Modem> m_modems;
    uint64_t m_generation = 0;
    bool m_unexpected = false;
    bool m_overLimit = false;
};
