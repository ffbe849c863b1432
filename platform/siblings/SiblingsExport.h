// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QtGlobal>

#if defined(HOSTSIBLINGS_BUILD)
#define HOSTSIBLINGS_EXPORT Q_DECL_EXPORT
#else
#define HOSTSIBLINGS_EXPORT Q_DECL_IMPORT
#endif
