// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ProblemColour.h"

#include <QPalette>

#include <cmath>

namespace {
// Picks a colour by trying two reds against the window colour and keeping the first with enough
// contrast, computed from the relative luminance of both.
const double Readable = 4.5;
// A dark red for light windows and a light one for dark windows.
const QRgb DarkRed = 0xb00020;
const QRgb LightRed = 0xff8a80;
}

QColor ProblemColour::on(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    // The dark red is tried first: on white it reaches about 7.3 and is taken, on black about 2.9,
    // so the light red follows with about 9.2.
    for (QRgb red : {DarkRed, LightRed}) {
        if (contrast(QColor(red), window) >= Readable)
            return QColor(red);
    }
    return palette.color(QPalette::WindowText);
}

double ProblemColour::contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter over darker, so the order of the arguments does not matter.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

double ProblemColour::luminance(const QColor& colour)
{
    auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
           + 0.0722 * linear(colour.blueF());
}
