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

signals:
    void posted(int event);

private:
    QList<QPushButton*> m_buttons;
};
