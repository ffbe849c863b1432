// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// Notification codes exchanged between plug-ins.
enum NotifyCode {
    NTF_LANGUAGE_CHANGED = 0x140,
    NTF_PROFILES_UPDATED = 0x200,
    NTF_CONNECTION_STATE_CHANGED = 0x211
};
