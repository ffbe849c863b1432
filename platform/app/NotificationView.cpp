// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NotificationView.h"

#include "NotifyCodes.h"
#include "SiblingSet.h"

NotificationView::NotificationView(SiblingSet* siblings, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_siblings(siblings)
    , m_sentShown(0)
    , m_receivedShown(0)
{
    setObjectName(QStringLiteral("NotificationView"));
    setReadOnly(true);
    // Beyond 1000 lines the oldest ones are dropped from the view; the counters follow the
    // records, not the lines.
    setMaximumBlockCount(1000);
}

QString NotificationView::codeName(int code)
{
    // Code 26 gives "0x1a"; a code without a name is shown by this number alone.
    const QString hex = QStringLiteral("0x%1").arg(code, 0, 16);
    switch (code) {
    case NTF_PROFILES_UPDATED:
        return hex + QStringLiteral(" NTF_PROFILES_UPDATED");
    case NTF_CONNECTION_STATE_CHANGED:
        return hex + QStringLiteral(" NTF_CONNECTION_STATE_CHANGED");
    case NTF_LANGUAGE_CHANGED:
        return hex + QStringLiteral(" NTF_LANGUAGE_CHANGED");
    }
    return hex;
}

void NotificationView::refresh()
{
    if (!m_siblings)
        return;
    const QList<NotifyServiceSim::Sent> sent = m_siblings->notify.sent();
    const QList<int> received = m_siblings->dialup.receivedNotifications();
    // The records were cleared: start again.
    if (sent.size() < m_sentShown || received.size() < m_receivedShown) {
        // With 5 shown and only 2 now recorded, both counters return to 0 and both lists are
        // written afresh.
        m_sentShown = 0;
        m_receivedShown = 0;
        clear();
    }
    for (int i = m_sentShown; i < sent.size(); ++i) {
        appendPlainText(QStringLiteral("notify service: SendNotify to %1, %2")
                            .arg(sent.at(i).target, codeName(sent.at(i).code)));
    }
    for (int i = m_receivedShown; i < received.size(); ++i)
        appendPlainText(QStringLiteral("dial-up plug-in received %1").arg(codeName(received.at(i))));
    m_sentShown = sent.size();
    m_receivedShown = received.size();
}
