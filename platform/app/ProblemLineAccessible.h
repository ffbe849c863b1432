// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QAccessibleWidget>

class QLabel;

// The status line's problems as assistive tools see them: an alert, named by its text, so
// that a screen reader speaks a problem when it appears.
class ProblemLineAccessible : public QAccessibleWidget
{
public:
    explicit ProblemLineAccessible(QLabel* label);

    // Answers for the labels named "HostSettingsDialog_Problems" only.
    static void install();

    // QAccessibleInterface
    QString text(QAccessible::Text t) const override;

private:
    static QAccessibleInterface* factory(const QString& className, QObject* object);
};
