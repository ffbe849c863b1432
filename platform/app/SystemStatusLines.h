// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "DevSrvSystem.h"

#include <QStringList>

// The host's status lines of what ModemManager knows beyond the page's "no usable card": why a
// card that is there cannot be used, and an answer that could not be read in full. Translated.
class SystemStatusLines
{
public:
    static QStringList lines(const DevSrvSystem::Snapshot& snapshot);
    // "The card needs its SIM PIN", ...; empty for a usable card.
    static QString cardText(const DevSrvSystem::Modem& modem);
    static QString failedReasonText(uint32_t reason);
    static QString unexpectedText();
    static QString overLimitText();
};
