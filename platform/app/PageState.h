// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

class PageProbe;

// What a save of the module's page would take from its widgets: the connection type checked,
// the IP type chosen (by position, which a language change keeps) and the profile shown. Two
// states differ when a save would store different choices.
class PageState
{
public:
    PageState();
    static PageState of(const PageProbe& probe);

    bool operator==(const PageState& other) const;
    bool operator!=(const PageState& other) const;

    QString connectType;
    int ipType;
    QString profile;
};
