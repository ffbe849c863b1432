// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QtGlobal>

#if defined(HOSTCORE_BUILD)
#define HOSTCORE_EXPORT Q_DECL_EXPORT
#else
#define HOSTCORE_EXPORT Q_DECL_IMPORT
#endif
