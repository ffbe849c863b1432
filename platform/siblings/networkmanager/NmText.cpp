// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmText.h"

#include <QCoreApplication>

QString NmText::tr(const char* sourceText)
{
    return QCoreApplication::translate("ConnectMgrHost", sourceText);
}
