// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include <QtGlobal>

// What a Qt 4 host reads before it takes the module's plug-in object: the module must have been
// built for the host's own Qt 4 build. The values are set in one place, the build's cache.
extern "C" Q_DECL_EXPORT const char* qt_plugin_query_verification_data()
{
    static const char verificationData[] =
        "pattern=QT_PLUGIN_VERIFICATION_DATA\n"
        "version=" CONNECTMGR_QT4_VERSION "\n"
        "debug=" CONNECTMGR_QT4_DEBUG "\n"
        "buildkey=" CONNECTMGR_QT4_BUILDKEY;
    return verificationData;
}
