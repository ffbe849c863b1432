// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QGroupBox>

class QPushButton;

// Buttons that make the device library deliver an event on its own worker thread.
class DeviceEventButtons : public QGroupBox
{
    Q_OBJECT

public:
    explicit DeviceEventButtons(QWidget* parent = nullptr);

    // The button that posts the event, or null.
    QPushButton* button(int event) const;
    // 6011, 6014 and 6016, which the module handles, and one it ignores.
    static QList<int> events();

public slots:
    // Makes the library deliver the event on its thread, as the buttons do.
    void post(int event);

signals:
    void posted(int event);

private:
    QList<QPushButton*> m_buttons;
};
