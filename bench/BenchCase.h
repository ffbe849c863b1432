// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

#include <functional>

// One operation measured as a benchmark: set-up for a run of iterations, per-iteration
// preparation and clean-up outside the measurement, and the measured region itself.
struct BenchCase
{
    QString name;
    std::function<void()> setUp;
    std::function<void()> before;
    std::function<void()> region;
    std::function<void()> after;
    std::function<void()> tearDown;
    // A fixed number of iterations for a case whose work outside the region (a save's write to
    // the disk) is far dearer than the region itself; 0: as many as the minimum time asks for.
    int iterations = 0;
};
