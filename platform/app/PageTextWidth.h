// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

class QWidget;

// The width the module's page needs for its texts in the current language at the font of the
// place it goes: the page takes its width from the rectangle the host gives it, so the host
// measures rows laid out as the page lays out its own (margins 10, the radio buttons 100 pixels
// apart, the captions 20 before their boxes), with the page's texts from the host's
// translations.
class PageTextWidth
{
public:
    static int of(QWidget* place);
};
