// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QColor>

class QPalette;

// The colour of the status line's problems: a red that reads on the palette's window colour
// (a contrast of at least 4.5:1), else the palette's own text colour.
class ProblemColour
{
public:
    static QColor on(const QPalette& palette);
    // The contrast ratio of two colours, 1 to 21.
    static double contrast(const QColor& a, const QColor& b);

private:
    static double luminance(const QColor& colour);
};
