// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "DevSrvSim.h"

#include <mutex>
#include <random>

// The card behind the queries: its values, and which calls of which query fail.
class SimulatedCard
{
public:
    static SimulatedCard& instance();

    void reset();
    void setValue(DevSrvSim::Query query, int32_t value);
    int32_t value(DevSrvSim::Query query);
    void setFailure(DevSrvSim::Query query, int32_t code);
    void setFailureRate(DevSrvSim::Query query, double rate, uint32_t seed, int32_t code);
    void setWrittenOnFailure(DevSrvSim::Query query, bool writes, int32_t value);
    void setHook(DevSrvSim::QueryHook hook, void* user);
    void setDelay(DevSrvSim::Query query, int microseconds);
    int callCount(DevSrvSim::Query query);
    int failureCount(DevSrvSim::Query query);

    // Counts a call and answers it: the result code, and through out (when not null) the
    // value it writes. Returns with *writes false when nothing is to be written.
    int32_t query(DevSrvSim::Query query, int32_t* out, bool* writes);

private:
    struct QueryState {
        int32_t value = 0;
        int32_t failure = 0;
        double rate = 0.0;
        int32_t rateCode = 0;
        std::mt19937 generator;
        bool writesOnFailure = false;
        int32_t writtenOnFailure = 0;
        int delayUs = 0;
        int calls = 0;
        int failures = 0;
    };

    SimulatedCard();
    SimulatedCard(const SimulatedCard&) = delete;
    SimulatedCard& operator=(const SimulatedCard&) = delete;

    static bool valid(DevSrvSim::Query query);
    int32_t decide(QueryState& state);

    std::mutex m_mutex;
    QueryState m_queries[DevSrvSim::QueryCount];
    DevSrvSim::QueryHook m_hook;
    void* m_hookUser;
};
