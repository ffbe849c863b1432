// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>
#include <QStringList>

// The trace lines of the plug-in object and the service, as TraceCapture records them.
namespace shelltrace {

inline QString pluginPath()
{
    return QStringLiteral("../../src/ConnectMgrUIPlugin/ConnectMgrUIPlugin.cpp");
}

inline QString servicePath()
{
    return QStringLiteral("../../src/ConnectMgrUIPlugin/ConnectMgrUIService.cpp");
}

// "%s: %s <text>" of the plug-in object.
inline QString plugin(const QString& operation, const QString& text)
{
    return QStringLiteral("D %1: %2 %3").arg(pluginPath(), operation, text);
}

inline QString serviceInit(const QString& text)
{
    return QStringLiteral("D <=== <time> : %1 : Init : %2").arg(servicePath(), text);
}

// "%s: %s: %s: <text>" of the service, the time first.
inline QString serviceTimed(const QString& operation, const QString& text)
{
    return QStringLiteral("D <time>: %1: %2: %3").arg(servicePath(), operation, text);
}

inline QStringList initLines(bool loads)
{
    if (loads)
        return {serviceInit("Enter "), serviceInit("Loaded the ConnectMgrPlugin  "),
                serviceInit("Leave ")};
    return {serviceInit("Enter "), serviceInit("Dont Load the ConnectMgrPlugin  ")};
}

inline QStringList unSDKRegisterEventLines()
{
    return {plugin("UnSDKRegisterEvent", "called"),
            QStringLiteral("D %1: unSDKRegisterEvent called").arg(servicePath()),
            QStringLiteral("D %1: unSDKRegisterEvent exit").arg(servicePath()),
            plugin("UnSDKRegisterEvent", "exit")};
}

inline QString serviceDestroyed()
{
    return QStringLiteral("D %1: ~CConnectMgrUIService: <time> entered").arg(servicePath());
}

// Only the shell's own lines, in order.
inline QStringList shellLines(const QStringList& lines)
{
    QStringList result;
    for (const QString& line : lines) {
        if (line.contains(pluginPath()) || line.contains(servicePath()))
            result.append(line);
    }
    return result;
}

} // namespace shelltrace
