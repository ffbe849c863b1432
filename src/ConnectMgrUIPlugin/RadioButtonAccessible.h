// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QAccessibleWidget>

class QRadioButton;

// What assistive tools see of the page's radio buttons: Qt's own interface toggles a radio
// button without clicking it, so the page's rules (which follow clicked()) would not run. Here
// Toggle and Press click it, as the mouse and the keyboard do. The factory answers only for the
// buttons adopted, and the page removes it before the module can be unloaded.
class RadioButtonAccessible : public QAccessibleWidget
{
public:
    explicit RadioButtonAccessible(QRadioButton* button);

    static void install();
    static void remove();
    static void adopt(QRadioButton* button);

    // QAccessibleInterface
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    static QAccessibleInterface* factory(const QString& className, QObject* object);
    QRadioButton* button() const;
    QString mnemonic() const;
};
