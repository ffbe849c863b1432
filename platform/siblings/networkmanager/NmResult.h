// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// Results of the profile siblings' operations besides 0 (success). The module passes them on
// unread; the host shows the message that comes with them.
enum NmResult {
    NmOk = 0,
    NmNotRunning = 0x301,       // the service has no owner on the system bus
    NmNoAnswer = 0x302,         // a call did not answer in time
    NmUnknownProfile = 0x303,   // no gsm connection has that id
    NmRefused = 0x304,          // the service refused the change (permission, invalid setting)
    NmPriorityExhausted = 0x305,// another connection already has the highest priority there is
    NmBadIpType = 0x306,        // the stored IP type is none of "0", "2", "3"
    NmNoDefault = 0x307,        // no gsm connection is the default
    NmOutOfMemory = 0x308       // the answer could not be built
};
