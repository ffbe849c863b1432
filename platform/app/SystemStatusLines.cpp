// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "SystemStatusLines.h"

#include "HostText.h"

// Turns a snapshot of the modem service into translated status lines for the user. A snapshot that
// is not Ready gives an empty list. Otherwise the chosen modem's card condition comes first,
// followed by notes on unreadable or surplus answers, which apply whichever modem is chosen.
QStringList SystemStatusLines::lines(const DevSrvSystem::Snapshot& snapshot)
{
    QStringList lines;
    if (snapshot.status != DevSrvSystem::Ready)
        return lines;
    for (const DevSrvSystem::Modem& modem : snapshot.modems) {
        if (int64_t(modem.index) == snapshot.chosenIndex)
            lines << cardText(modem);
    }
    if (snapshot.unexpectedAnswer)
        lines << unexpectedText();
    if (snapshot.overLimit)
        lines << overLimitText();
    // cardText() returns a null string for a usable card, which must not show up as a blank line.
    lines.removeAll(QString());
    return lines;
}

QString SystemStatusLines::cardText(const DevSrvSystem::Modem& modem)
{
    // The usable case leaves the switch for the empty result at the end, as does a condition not
    // listed.
    switch (DevSrvSystem::cardCondition(modem)) {
    case DevSrvSystem::CardUsable:
        break;
    case DevSrvSystem::CardStarting:
        return HostText::tr("The card is starting");
    case DevSrvSystem::CardNeedsPin:
        return HostText::tr("The card needs its SIM PIN");
    case DevSrvSystem::CardNeedsPuk:
        return HostText::tr("The card needs its SIM PUK");
    case DevSrvSystem::CardFailed:
        return HostText::tr("The card failed: %1").arg(failedReasonText(modem.failedReason));
    }
    return QString();
}

// Gives the fragment that cardText() puts after "The card failed:", hence the lower case; codes
// without a case here read "reason unknown".
QString SystemStatusLines::failedReasonText(uint32_t reason)
{
    switch (reason) {
    case DevSrvSystem::FailedSimMissing:
        return HostText::tr("no SIM card");
    case DevSrvSystem::FailedSimError:
        return HostText::tr("the SIM card cannot be used");
    case DevSrvSystem::FailedUnknownCapabilities:
        return HostText::tr("its capabilities are unknown");
    case DevSrvSystem::FailedEsimWithoutProfiles:
        return HostText::tr("the eSIM has no profile");
    default:
        return HostText::tr("reason unknown");
    }
}

QString SystemStatusLines::unexpectedText()
{
    return HostText::tr(
        "ModemManager answered in an unexpected form - what could not be read is left out");
}

QString SystemStatusLines::overLimitText()
{
    return HostText::tr("ModemManager sent more than the device library keeps - the rest is "
                        "ignored");
}
