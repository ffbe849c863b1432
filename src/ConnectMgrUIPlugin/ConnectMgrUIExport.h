// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QtGlobal>

#if defined(CONNECTMGRUI_BUILD)
#define CONNECTMGRUI_EXPORT Q_DECL_EXPORT
#else
#define CONNECTMGRUI_EXPORT Q_DECL_IMPORT
#endif
