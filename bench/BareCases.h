#pragma once

#include "BenchCase.h"

#include <QComboBox>
#include <QList>

class BenchPlatform;

// The bare-Qt twin of each module case, under the same names: the same widget work done by
// BarePage, with the profile combo box sizing itself by the given policy.
QList<BenchCase> bareCases(BenchPlatform& platform, QComboBox::SizeAdjustPolicy profilePolicy);
