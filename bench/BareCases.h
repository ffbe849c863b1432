// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "BenchCase.h"

#include <QComboBox>
#include <QList>

class BenchPlatform;

// What a hand-written twin of the module does for each case, under the module's case names:
// Bare: the same widget work (BarePage) and nothing else; Like: also the same host calls
// (LikePage); Traced: also the same trace lines. The profile combo box sizes itself by the given
// policy.
enum class Baseline { Bare, Like, Traced };

QList<BenchCase> bareCases(BenchPlatform& platform, QComboBox::SizeAdjustPolicy profilePolicy,
                           Baseline baseline);
