// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QPlainTextEdit>

class SiblingSet;

// What the sibling stand-ins have received: the notifications sent through the notify service
// and those delivered to the dial-up plug-in. refresh() appends what is new.
class NotificationView : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit NotificationView(SiblingSet* siblings, QWidget* parent = nullptr);

    static QString codeName(int code);

public slots:
    void refresh();

private:
    SiblingSet* m_siblings;
    int m_sentShown;
    int m_receivedShown;
};
