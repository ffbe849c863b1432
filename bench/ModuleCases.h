// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "BenchCase.h"

#include <QComboBox>
#include <QList>

class BenchPlatform;

// The module's side of each benchmark: the real service and page on the simulated platform.
QList<BenchCase> moduleCases(BenchPlatform& platform);

// The size policy of the module's profile combo box, read from a page built for the purpose,
// so that the bare twin fills a combo box that sizes itself the same way.
QComboBox::SizeAdjustPolicy moduleProfilePolicy(BenchPlatform& platform);
