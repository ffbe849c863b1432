// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "DevSrvSim.h"

#include <QGroupBox>
#include <QList>
#include <QPair>

class QCheckBox;
class QComboBox;

// The simulated data card: status, dial mode, dial type and a failure switch per device query.
// Every change goes to the device library at once. With "send the event" on (the default), a
// change of the card, its dial mode or its dial type is also announced with the device event a
// library would send (eventDue()); otherwise the page follows at the next device event.
// The failure switches sit in a group of their own, failureGroup(), which the owner places
// where it likes (it goes with this object).
class CardControls : public QGroupBox
{
    Q_OBJECT

public:
    explicit CardControls(QWidget* parent = nullptr);

    // Shows what the device library reports now.
    void syncFromLibrary();

    QComboBox* statusBox() const;
    QComboBox* dialModeBox() const;
    QComboBox* dialTypeBox() const;
    QCheckBox* failureBox(DevSrvSim::Query query) const;
    QGroupBox* failureGroup() const;
    QCheckBox* sendEventBox() const;

    // The event a library sends for a change: 6014 when the card became usable, 6011 when it
    // went or became unusable, 6016 when its dial mode or dial type changed.
    static int eventForStatus(int status);
    static int eventForCapabilities();

    static const int FailureCode = 1;

signals:
    // A change was made that the library announces with this device event.
    void eventDue(int event);

private slots:
    void applyStatus(int index);
    void applyDialMode(int index);
    void applyDialType(int index);
    void applyFailure(int query, bool failing);

private:
    QComboBox* addChoice(const QString& caption, const QList<QPair<QString, int>>& entries);
    static void selectValue(QComboBox* box, int value);
    void announce(int event);

    QComboBox* m_status;
    QComboBox* m_dialMode;
    QComboBox* m_dialType;
    QGroupBox* m_failureGroup;
    QCheckBox* m_failures[DevSrvSim::QueryCount];
    QCheckBox* m_sendEvent;
};
