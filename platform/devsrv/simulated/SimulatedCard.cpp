// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "SimulatedCard.h"

#include <chrono>
#include <thread>

// Keeps one state per query and decides how each call of it ends. Setters and getters work under
// one mutex; query() takes its decision under the same mutex, then runs the hook and the pause
// without it. The single instance is created on first use, and its constructor goes through
// reset(), so a new card and a reset one start alike.
SimulatedCard& SimulatedCard::instance()
{
    static SimulatedCard card;
    return card;
}

SimulatedCard::SimulatedCard()
    : m_hook(nullptr)
    , m_hookUser(nullptr)
{
    reset();
}

void SimulatedCard::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replacing the whole state also clears failures, delays and counts and puts the generator
    // back to its default seed. The three values must therefore be set after this loop.
    for (QueryState& state : m_queries)
        state = QueryState();
    m_queries[DevSrvSim::GetDevStatus].value = DEVICE_STATUS_AVAILABLE;
    m_queries[DevSrvSim::GetDialMode].value = ZOLT_DIALMODE_RAS_NDIS;
    m_queries[DevSrvSim::GetDialType].value = ZOLT_DIALTYPE_ALL_TYPE;
    m_hook = nullptr;
    m_hookUser = nullptr;
}

// Guards the array index. QueryCount itself is refused, and setters given such a query do nothing,
// while getters return 0.
bool SimulatedCard::valid(DevSrvSim::Query query)
{
    return query >= 0 && query < DevSrvSim::QueryCount;
}

void SimulatedCard::setValue(DevSrvSim::Query query, int32_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (valid(query))
        m_queries[query].value = value;
}

int32_t SimulatedCard::value(DevSrvSim::Query query)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return valid(query) ? m_queries[query].value : 0;
}

void SimulatedCard::setFailure(DevSrvSim::Query query, int32_t code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (valid(query))
        m_queries[query].failure = code;
}

void SimulatedCard::setFailureRate(DevSrvSim::Query query, double rate, uint32_t seed,
                                   int32_t code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!valid(query))
        return;
    QueryState& state = m_queries[query];
    // Clamped to 0 to 1, so -0.5 becomes 0 (off) and 1.5 becomes 1 (each call fails).
    state.rate = rate < 0.0 ? 0.0 : (rate > 1.0 ? 1.0 : rate);
    // Zero means success in a result code, so a failure by rate must not carry it.
    state.rateCode = code != 0 ? code : DevSrvSim::ErrSimulatedFailure;
    state.generator.seed(seed);
}

void SimulatedCard::setWrittenOnFailure(DevSrvSim::Query query, bool writes, int32_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!valid(query))
        return;
    m_queries[query].writesOnFailure = writes;
    m_queries[query].writtenOnFailure = value;
}

void SimulatedCard::setHook(DevSrvSim::QueryHook hook, void* user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hook = hook;
    m_hookUser = user;
}

void SimulatedCard::setDelay(DevSrvSim::Query query, int microseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A negative pause is stored as 0, which query() treats as no pause.
    if (valid(query))
        m_queries[query].delayUs = microseconds > 0 ? microseconds : 0;
}

int SimulatedCard::callCount(DevSrvSim::Query query)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return valid(query) ? m_queries[query].calls : 0;
}

int SimulatedCard::failureCount(DevSrvSim::Query query)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return valid(query) ? m_queries[query].failures : 0;
}

// The generator is drawn once per call while a rate is set, so that the outcomes follow the
// seed call by call; a fixed failure code still wins.
int32_t SimulatedCard::decide(QueryState& state)
{
    bool failsByRate = false;
    if (state.rate > 0.0) {
        // Dividing by the largest output plus one gives a draw from 0 up to but not including 1.
        // At rate 1 each draw therefore fails; at rate 0.25 an output of 1073741824 gives exactly
        // 0.25 and succeeds, while one less fails.
        const double draw = static_cast<double>(state.generator())
                            / (static_cast<double>(std::mt19937::max()) + 1.0);
        failsByRate = draw < state.rate;
    }
    if (state.failure != 0)
        return state.failure;
    return failsByRate ? state.rateCode : 0;
}

int32_t SimulatedCard::query(DevSrvSim::Query query, int32_t* out, bool* writes)
{
    *writes = false;
    // Returns before anything is counted, and neither the hook nor the pause runs.
    if (!valid(query))
        return DevSrvSim::ErrInvalidArgument;
    DevSrvSim::QueryHook hook = nullptr;
    void* hookUser = nullptr;
    int delayUs = 0;
    int32_t code = 0;
    {
        // Count, outcome and value are taken in one locked step, so concurrent calls each get
        // their own draw and a matching set of value and code. Hook and delay are copied here for
        // use after the lock ends.
        std::lock_guard<std::mutex> lock(m_mutex);
        QueryState& state = m_queries[query];
        ++state.calls;
        code = decide(state);
        if (code != 0) {
            ++state.failures;
            *writes = state.writesOnFailure;
            *out = state.writtenOnFailure;
        } else {
            *writes = true;
            *out = state.value;
        }
        hook = m_hook;
        hookUser = m_hookUser;
        delayUs = state.delayUs;
    }
    // Runs unlocked because the mutex is not recursive: a hook that calls a DevSrvSim setter would
    // otherwise deadlock. What it changes counts from the next call on, as this outcome is already
    // fixed.
    if (hook)
        hook(query, hookUser);
    if (delayUs > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    return code;
}
