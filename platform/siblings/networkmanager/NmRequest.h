// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

// A change the user-interface thread asks of the back end's thread. Kind and argument are set
// before it is submitted; the result fields are read and written under the exchange's lock.
struct NmRequest
{
    enum Kind { SetDefault, ApplyIpType };

    Kind kind = SetDefault;
    QString argument;
    bool done = false;
    int result = 0;
    QString message;
};
