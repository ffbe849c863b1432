// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QStringList>

class PluginContainer;

// Why the module's page cannot offer something right now, asked of the platform the page asks:
// a device query that failed, no usable card, a dial-up connection going. One translated line
// per reason, in that order; empty when the page can offer everything the card does.
class PageReasons
{
public:
    static QStringList current(PluginContainer* container);

    static QString connectedText();
    static QString noCardText();
    static QString queryFailedText(const char* query, int code);

private:
    static QStringList deviceReasons();
    static bool dialupActive(PluginContainer* container);
};
