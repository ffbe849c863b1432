// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "RadioButtonAccessible.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QRadioButton>

namespace {

// The page's radio buttons; a button leaves the list when it is destroyed. Used on the
// user-interface thread only, as Qt's accessibility is.
QList<QObject*>& adopted()
{
    // Built at the first call. The list holds bare addresses, and factory() only compares them;
    // adopt() sees to it that an address leaves when its button dies.
    static QList<QObject*> buttons;
    return buttons;
}

// "&Dial-up" is named "Dial-up"; "&&" is a literal ampersand.
QString withoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            // Steps over the ampersand and takes the next character as it is, so "A&&B" gives
            // "A&B". An ampersand at the very end has nothing after it and is dropped.
            ++i;
            if (i >= text.size())
                break;
        }
        plain.append(text.at(i));
    }
    return plain;
}

} // namespace

RadioButtonAccessible::RadioButtonAccessible(QRadioButton* button)
    : QAccessibleWidget(button, QAccessible::RadioButton)
{
    // Objects connected to these signals are reported to assistive tools as controlled by the
    // button.
    addControllingSignal(QStringLiteral("toggled(bool)"));
    addControllingSignal(QStringLiteral("clicked()"));
}

void RadioButtonAccessible::install()
{
    QAccessible::installFactory(&RadioButtonAccessible::factory);
}

void RadioButtonAccessible::remove()
{
    QAccessible::removeFactory(&RadioButtonAccessible::factory);
}

void RadioButtonAccessible::adopt(QRadioButton* button)
{
    if (!button || adopted().contains(button))
        return;
    // The check above keeps a button from being listed and connected twice. A null button is
    // ignored.
    adopted().append(button);
    // Without this, a later radio button created at the same address would pass for an adopted
    // one.
    QObject::connect(button, &QObject::destroyed, [button] { adopted().removeAll(button); });
}

QAccessibleInterface* RadioButtonAccessible::factory(const QString& className, QObject* object)
{
    // Qt asks with each class name up the object's inheritance chain, so a subclass of
    // QRadioButton gets here too. Null lets Qt go on to its other factories.
    if (className != QLatin1String("QRadioButton") || !object || !adopted().contains(object))
        return nullptr;
    QRadioButton* button = qobject_cast<QRadioButton*>(object);
    return button ? new RadioButtonAccessible(button) : nullptr;
}

QRadioButton* RadioButtonAccessible::button() const
{
    // Null once the widget is gone, while an assistive tool may still hold the interface; hence
    // the null checks in the callers.
    return qobject_cast<QRadioButton*>(object());
}

QString RadioButtonAccessible::mnemonic() const
{
    QRadioButton* radio = button();
    // For "&Dial-up" this is the platform's text for Alt+D; a label without a mnemonic gives an
    // empty string.
    return radio ? QKeySequence::mnemonic(radio->text()).toString(QKeySequence::NativeText)
                 : QString();
}

QAccessible::State RadioButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    QRadioButton* radio = button();
    state.checkable = true;
    state.checked = radio && radio->isChecked();
    state.pressed = radio && radio->isDown();
    return state;
}

QString RadioButtonAccessible::text(QAccessible::Text t) const
{
    QRadioButton* radio = button();
    QString text;
    if (t == QAccessible::Name && radio) {
        // A name set on the widget wins over its label. If both are empty, the base class answers
        // at the end.
        text = radio->accessibleName();
        if (text.isEmpty())
            text = withoutMnemonic(radio->text());
    } else if (t == QAccessible::Accelerator) {
        text = mnemonic();
    }
    return text.isEmpty() ? QAccessibleWidget::text(t) : text;
}

QStringList RadioButtonAccessible::actionNames() const
{
    QStringList names;
    if (widget() && widget()->isEnabled())
        names << toggleAction() << pressAction();
    // The base class adds its own actions, such as setting the focus; a disabled button offers
    // only those.
    return names + QAccessibleWidget::actionNames();
}

void RadioButtonAccessible::doAction(const QString& actionName)
{
    QRadioButton* radio = button();
    if (!radio || !radio->isEnabled())
        return;
    if (actionName == toggleAction() || actionName == pressAction()) {
        // Emits clicked() even when the button is already checked, as a mouse click would.
        // Returning afterwards keeps the base class from handling the same action again.
        radio->click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList RadioButtonAccessible::keyBindingsForAction(const QString& actionName) const
{
    const QString key = mnemonic();
    if ((actionName == toggleAction() || actionName == pressAction()) && !key.isEmpty())
        return QStringList() << key;
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
