// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

// Root of the host's plug-in interfaces. The host calls every operation by its position in the
// virtual table, so the order of the declarations below is part of the binary contract.
class IBaseInterface
{
public:
    virtual ~IBaseInterface() {}

    virtual void BaseOp1() = 0;
    virtual int BaseOp2() = 0;
};
