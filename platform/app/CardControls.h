#pragma once

#include "DevSrvSim.h"

#include <QGroupBox>
#include <QList>
#include <QPair>

class QCheckBox;
class QComboBox;

// The simulated data card: status, dial mode, dial type and a failure switch per device query.
// Every change goes to the device library at once; the page follows at the next device event.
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

    static const int FailureCode = 1;

private slots:
    void applyStatus(int index);
    void applyDialMode(int index);
    void applyDialType(int index);
    void applyFailure(int query, bool failing);

private:
    QComboBox* addChoice(const QString& caption, const QList<QPair<QString, int>>& entries);
    static void selectValue(QComboBox* box, int value);

    QComboBox* m_status;
    QComboBox* m_dialMode;
    QComboBox* m_dialType;
    QCheckBox* m_failures[DevSrvSim::QueryCount];
};
