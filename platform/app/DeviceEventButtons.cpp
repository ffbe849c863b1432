// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "DeviceEventButtons.h"

#include "DevSrvSim.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVariant>

namespace {

// Must differ from the three ZOLT_EVENT_DEV_ codes, since button() tells the buttons apart by code
// alone.
const int IgnoredEvent = 6012;

QString eventText(int event)
{
    switch (event) {
    case ZOLT_EVENT_DEV_CHANGE_6011:
        return QStringLiteral("6011 device changed");
    case ZOLT_EVENT_DEV_DEVICE_INIT_FINISH:
        return QStringLiteral("6014 init finished");
    case ZOLT_EVENT_DEV_CHANGE_6016:
        return QStringLiteral("6016 device changed");
    }
    // Every code without a case ends here, so a handled event added to events() needs its own case
    // or its button will read "(ignored)".
    return QStringLiteral("%1 (ignored)").arg(event);
}

} // namespace

DeviceEventButtons::DeviceEventButtons(QWidget* parent)
    : QGroupBox(QStringLiteral("Device events (from the library's thread)"), parent)
{
    setToolTip(QStringLiteral("Each button makes the device library deliver its event on the "
                              "library's own thread, as a card would."));
    QGridLayout* layout = new QGridLayout(this);
    const QList<int> all = events();
    for (int i = 0; i < all.size(); ++i) {
        const int event = all.at(i);
        QPushButton* button = new QPushButton(eventText(event), this);
        // button() searches by this property, so name and type must agree in both places.
        button->setProperty("event", event);
        // Two columns, filled row by row in the order of events(): 6011 and 6014 on top, 6016 and
        // 6012 below.
        layout->addWidget(button, i / 2, i % 2);
        m_buttons.append(button);
        connect(button, &QPushButton::clicked, this, [this, event]() { post(event); });
    }
}

// Takes any code, with or without a button. posted() means the event was queued: postEvent()
// returns at once, so the callbacks may not have run yet.
void DeviceEventButtons::post(int event)
{
    DevSrvSim::postEvent(event);
    emit posted(event);
}

QPushButton* DeviceEventButtons::button(int event) const
{
    for (QPushButton* button : m_buttons) {
        if (button && button->property("event").toInt() == event)
            return button;
    }
    return nullptr;
}

QList<int> DeviceEventButtons::events()
{
    return QList<int>() << ZOLT_EVENT_DEV_CHANGE_6011 << ZOLT_EVENT_DEV_DEVICE_INIT_FINISH
                        << ZOLT_EVENT_DEV_CHANGE_6016 << IgnoredEvent;
}
