// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "Change.h"

#include <QCoreApplication>

// Looks the key up through the application's translators within the given context; a key without a
// translation comes back unchanged.
QString Change::tr(const QString& key, const QString& context)
{
    const QByteArray contextUtf8 = context.toUtf8();
    const QByteArray keyUtf8 = key.toUtf8();
    return QCoreApplication::translate(contextUtf8.constData(), keyUtf8.constData());
}
