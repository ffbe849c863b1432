// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QRadioButton;
class QWidget;

// Finds the module's page inside the host's container by its widgets' object names and says
// what it shows, as a person looking at it would: used by the tour to wait until a state has
// settled, and by the tests.
class PageProbe
{
public:
    explicit PageProbe(QWidget* container);

    QWidget* page() const;
    QRadioButton* rasButton() const;
    QRadioButton* ndisButton() const;
    QComboBox* ipTypeBox() const;
    QComboBox* profileBox() const;

    // The page is in the container and on screen.
    bool isShown() const;
    bool connectTypeShown() const;
    bool ipTypeShown() const;
    bool profileShown() const;
    QString ipTypeText() const;
    QString profileText() const;
    // "RAS", "NDIS" or "" when neither is checked.
    QString connectType() const;
    bool choicesLocked() const;
    // The entries of a combo box as shown, in order (empty for a null box).
    static QStringList entries(const QComboBox* box);
    // One line for messages: what is shown, checked and enabled.
    QString describe() const;

private:
    template <typename T> T* find(const char* name) const;
    static QGroupBox* groupOf(QWidget* widget);
    bool groupShown(QWidget* member) const;

    QWidget* m_container;
};
