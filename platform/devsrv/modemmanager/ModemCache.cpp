// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ModemCache.h"

#include <ModemManager.h>

#include <algorithm>
#include <chrono>

namespace {

// Holds the last known service status and modems behind one mutex and works out query answers from
// them without asking the bus. The writing methods raise m_generation when they change what a
// snapshot shows, so two snapshots can be compared by that number. Queries and snapshots go
// through chosen(), which picks the modem to answer from. A separate answered flag, with its
// condition variable, lets callers wait for the first result after a reset.
DeviceBackend::Answer failure(int32_t code)
{
    DeviceBackend::Answer answer;
    answer.code = code;
    return answer;
}

// The writes flag is what makes the exported functions copy the value to the caller's target.
DeviceBackend::Answer value(int32_t written)
{
    DeviceBackend::Answer answer;
    answer.writes = true;
    answer.value = written;
    return answer;
}

int32_t deviceStatus(const DevSrvSystem::Modem* modem)
{
    if (!modem)
        return 0;
    // Relies on the order of the ModemManager states: those below DISABLED, such as LOCKED or
    // FAILED, give 1.
    return modem->state >= MM_MODEM_STATE_DISABLED ? DEVICE_STATUS_AVAILABLE : 1;
}

int32_t dialMode(const DevSrvSystem::Modem& modem)
{
    // One network port among the modem's ports is enough for the NDIS mode.
    const bool hasNet = std::any_of(modem.ports.begin(), modem.ports.end(),
                                    [](const DevSrvSystem::Port& port) {
                                        return port.type == MM_MODEM_PORT_TYPE_NET;
                                    });
    return hasNet ? ZOLT_DIALMODE_RAS_NDIS : ZOLT_DIALMODE_RAS_ONLY;
}

int32_t dialType(const DevSrvSystem::Modem& modem)
{
    // The three family bits are 1, 2 and 4, so a modem reporting ANY (all bits set) gives 7, not
    // -1.
    const uint32_t known =
        MM_BEARER_IP_FAMILY_IPV4 | MM_BEARER_IP_FAMILY_IPV6 | MM_BEARER_IP_FAMILY_IPV4V6;
    return static_cast<int32_t>(modem.ipFamilies & known);
}

} // namespace

void ModemCache::reset(const std::string& busAddress, int64_t pinnedIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status = DevSrvSystem::Starting;
    m_answered = false;
    m_detail.clear();
    m_busAddress = busAddress;
    m_pinnedIndex = pinnedIndex;
    m_modems.clear();
    m_unexpected = false;
    m_overLimit = false;
    // Counts on rather than restarting at 0, so a snapshot from before the reset cannot share a
    // number with a later one.
    ++m_generation;
}

void ModemCache::setStatus(DevSrvSystem::BusStatus status, const std::string& detail)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_status = status;
        m_detail = detail;
        if (status != DevSrvSystem::Ready)
            m_modems.clear();
        // The two flags outlive a lost service and are cleared only when a new start begins.
        if (status == DevSrvSystem::Starting) {
            m_unexpected = false;
            m_overLimit = false;
        }
        // Going back to Starting withdraws the earlier answer, so later waits block again.
        m_answered = status != DevSrvSystem::Starting;
        ++m_generation;
    }
    m_answeredChanged.notify_all();
}

// Leaves m_answered alone: queries see the new modems at once, while waiters stay blocked until
// markAnswered(). If an index occurs twice in the list, the later entry wins.
void ModemCache::replaceModems(const std::vector<DevSrvSystem::Modem>& modems, bool unexpected,
                               bool overLimit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status = DevSrvSystem::Ready;
    m_detail.clear();
    m_modems.clear();
    for (const DevSrvSystem::Modem& modem : modems)
        m_modems[modem.index] = modem;
    m_unexpected = unexpected;
    m_overLimit = overLimit;
    ++m_generation;
}

void ModemCache::noteUnexpected()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the first report counts as a change; repeats leave the generation as it is.
    if (!m_unexpected) {
        m_unexpected = true;
        ++m_generation;
    }
}

void ModemCache::noteOverLimit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_overLimit) {
        m_overLimit = true;
        ++m_generation;
    }
}

void ModemCache::markAnswered()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answered = true;
    }
    m_answeredChanged.notify_all();
}

bool ModemCache::waitUntilAnswered(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The mutex is released while waiting, so writers can get in. The predicate covers an answer
    // that came before the call as well as spurious wakeups.
    return m_answeredChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [this] { return m_answered; });
}

bool ModemCache::putModem(const DevSrvSystem::Modem& modem)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // At the limit a known modem can still be replaced; only a new index is refused.
    if (m_modems.size() >= DevSrvSystem::MaxModems && m_modems.count(modem.index) == 0) {
        if (!m_overLimit) {
            m_overLimit = true;
            ++m_generation;
        }
        return false;
    }
    m_modems[modem.index] = modem;
    ++m_generation;
    return true;
}

bool ModemCache::removeModem(uint32_t index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_modems.erase(index) == 0)
        return false;
    ++m_generation;
    return true;
}

bool ModemCache::isChosen(uint32_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const DevSrvSystem::Modem* modem = chosen();
    return modem && modem->index == index;
}

// Takes the mutex itself, which is not recursive, so it must not be called from a changeModem()
// callback.
bool ModemCache::chosenUsable() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const DevSrvSystem::Modem* modem = chosen();
    return deviceStatus(modem) == DEVICE_STATUS_AVAILABLE;
}

DevSrvSystem::BusStatus ModemCache::status() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_status;
}

// The caller must hold m_mutex, and the pointer is good only while it does. With modems 2 and 5
// and no pin, 2 is chosen until a lower index arrives; with 7 pinned the result is null, as there
// is no fallback to another modem.
const DevSrvSystem::Modem* ModemCache::chosen() const
{
    if (m_pinnedIndex >= 0) {
        auto found = m_modems.find(static_cast<uint32_t>(m_pinnedIndex));
        return found == m_modems.end() ? nullptr : &found->second;
    }
    return m_modems.empty() ? nullptr : &m_modems.begin()->second;
}

DeviceBackend::Answer ModemCache::answer(DeviceBackend::Function function) const
{
    // Registration depends on neither the service nor a modem, so it is answered before the lock
    // and the status check.
    if (function == DeviceBackend::RegisterCallback
            || function == DeviceBackend::UnregisterCallback)
        return DeviceBackend::Answer();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_status != DevSrvSystem::Ready)
        return failure(DevSrvSystem::ErrNoService);
    const DevSrvSystem::Modem* modem = chosen();
    // Having no modem is a valid device status, 0, but an error for the two dial queries below.
    if (function == DeviceBackend::GetDevStatus)
        return value(deviceStatus(modem));
    if (!modem)
        return failure(DevSrvSystem::ErrNoModem);
    return value(function == DeviceBackend::GetDialMode ? dialMode(*modem) : dialType(*modem));
}

// Copies everything under one lock, so the parts belong to the same moment. chosenIndex is -1 when
// a pinned modem is absent, while pinnedIndex still names it.
DevSrvSystem::Snapshot ModemCache::snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    DevSrvSystem::Snapshot snapshot;
    snapshot.status = m_status;
    snapshot.detail = m_detail;
    snapshot.busAddress = m_busAddress;
    for (const auto& entry : m_modems)
        snapshot.modems.push_back(entry.second);
    const DevSrvSystem::Modem* modem = chosen();
    snapshot.chosenIndex = modem ? int64_t(modem->index) : -1;
    snapshot.pinnedIndex = m_pinnedIndex;
    snapshot.generation = m_generation;
    snapshot.unexpectedAnswer = m_unexpected;
    snapshot.overLimit = m_overLimit;
    return snapshot;
}
