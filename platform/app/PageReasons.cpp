// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PageReasons.h"

#include "HostText.h"
#include "IDialupUIService.h"
#include "PluginContainer.h"
#include "SiblingSet.h"
#include "ZoltDevSrv.h"

#include <QObject>

// Collects the lines that explain what the page cannot offer. The device answers come first:
// deviceReasons() queries the device library, turning a failure code or an unusable answer into
// text. The dial-up state is asked separately, so the connected line can follow a device line.
// Nothing is kept between calls, so a caller asks again after a change.
QStringList PageReasons::current(PluginContainer* container)
{
    QStringList reasons = deviceReasons();
    if (dialupActive(container))
        reasons << connectedText();
    return reasons;
}

QString PageReasons::connectedText()
{
    return HostText::tr("Connected - disconnect to change the connection settings");
}

QString PageReasons::noCardText()
{
    return HostText::tr(
        "No data card - the connection type and IP type appear when a card is attached");
}

QString PageReasons::queryFailedText(const char* query, int code)
{
    return HostText::tr(
               "Device query failed - %1 returned %2; the page shows only what the card reported")
        .arg(QLatin1String(query))
        .arg(code);
}

// The same questions the page asks, in the same order: the status first, the dial mode and
// the dial type only of a usable card.
QStringList PageReasons::deviceReasons()
{
    // A failed or unusable status ends the list here with one reason; the mode and the type are
    // then not asked.
    int32_t status = 0;
    const int32_t statusResult = ZOLT_DevSrv_GetDevStatus(&status);
    if (statusResult != 0)
        return QStringList() << queryFailedText("ZOLT_DevSrv_GetDevStatus", statusResult);
    if (status != DEVICE_STATUS_AVAILABLE)
        return QStringList() << noCardText();

    QStringList reasons;
    _ZOLT_EN_DIALMODE mode = static_cast<_ZOLT_EN_DIALMODE>(0);
    const int32_t modeResult = ZOLT_NetConnectSrv_DSGetDialMode(&mode);
    // A failure here does not stop the dial type query below, so two failing queries give two
    // lines.
    if (modeResult != 0)
        reasons << queryFailedText("ZOLT_NetConnectSrv_DSGetDialMode", modeResult);
    else if (mode != ZOLT_DIALMODE_RAS_ONLY && mode != ZOLT_DIALMODE_RAS_NDIS)
        reasons << noCardText();
    int32_t dialType = -1;
    // The result code alone matters; the type itself is not looked at.
    const int32_t typeResult = ZOLT_NetConnectSrv_DSGetDialType(&dialType);
    if (typeResult != 0)
        reasons << queryFailedText("ZOLT_NetConnectSrv_DSGetDialType", typeResult);
    return reasons;
}

bool PageReasons::dialupActive(PluginContainer* container)
{
    const QString id = QLatin1String(DialupUIServiceSim::PluginId);
    // A null container or a plug-in not found gives a null pointer, which the cast passes on, and
    // the answer is then false.
    QObject* plugin =
        container ? container->findPlugin(id, DialupUIServiceSim::InterfaceNo) : nullptr;
    IDialupUIService* dialup = qobject_cast<IDialupUIService*>(plugin);
    return dialup && dialup->IsDialupActive();
}
