// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostText.h"

#include <QCoreApplication>

QString HostText::tr(const char* sourceText)
{
    return QCoreApplication::translate("ConnectMgrHost", sourceText);
}
