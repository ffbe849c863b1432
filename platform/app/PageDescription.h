// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QJsonObject>

class HostSettingsDialog;

// What a person sees of the settings dialog, as one JSON object: whether the dialog and the
// module's page are on screen; for the connection type, the IP type and the profile whether the
// group is shown, what is checked or current, the entries and whether they can be changed; the
// status line; whether the choices are locked; whether Apply can be clicked.
class PageDescription
{
public:
    static QJsonObject describe(const HostSettingsDialog* dialog);
};
