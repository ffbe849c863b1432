// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <valgrind/callgrind.h>

#include <chrono>

// The part of a benchmark iteration that is measured: wall time for Google Benchmark, and the
// span in which callgrind collects when the suite runs under it with --collect-atstart=no.
class MeasuredRegion
{
public:
    MeasuredRegion()
        : m_start(std::chrono::steady_clock::now())
    {
        if (s_collect) {
            CALLGRIND_TOGGLE_COLLECT;
        }
    }

    double seconds()
    {
        if (s_collect && !m_stopped) {
            CALLGRIND_TOGGLE_COLLECT;
        }
        m_stopped = true;
        const auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(end - m_start).count();
    }

    ~MeasuredRegion()
    {
        if (!m_stopped) {
            seconds();
        }
    }

    MeasuredRegion(const MeasuredRegion&) = delete;
    MeasuredRegion& operator=(const MeasuredRegion&) = delete;

    // Set only for the iteration whose instructions are to be counted.
    static bool s_collect;

private:
    std::chrono::steady_clock::time_point m_start;
    bool m_stopped = false;
};
