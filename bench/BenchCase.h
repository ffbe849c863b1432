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
};
