// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QWidget>

class QLabel;

// The host's own plain page: what this host runs with.
class HostGeneralPage : public QWidget
{
    Q_OBJECT

public:
    explicit HostGeneralPage(QWidget* parent = nullptr);

    void setInfo(const QString& modulePath, const QString& settingsPath);
    void retranslate();

private:
    QLabel* addRow(QLabel** caption);
    void setElided(QLabel* label, const QString& text);

    QLabel* m_title;
    QLabel* m_moduleCaption;
    QLabel* m_module;
    QLabel* m_settingsCaption;
    QLabel* m_settings;
    QLabel* m_languageCaption;
    QLabel* m_language;
    QString m_modulePath;
    QString m_settingsPath;
};
