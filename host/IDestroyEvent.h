// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// Shut-down calls of a plug-in. Order of the operations is part of the binary contract.
class IDestroyEvent
{
public:
    virtual ~IDestroyEvent() {}

    virtual void Destroy() = 0;
    virtual void UnSDKRegisterEvent() = 0;
};
