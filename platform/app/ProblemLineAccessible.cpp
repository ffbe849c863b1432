// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ProblemLineAccessible.h"

#include <QLabel>

namespace {
// Gives one label, recognised by its object name, its own accessible interface through a factory
// registered with Qt. The name must match the label's object name, or the factory passes it over.
const char* const ProblemsName = "HostSettingsDialog_Problems";
}

ProblemLineAccessible::ProblemLineAccessible(QLabel* label)
    : QAccessibleWidget(label, QAccessible::AlertMessage)
{
}

void ProblemLineAccessible::install()
{
    QAccessible::installFactory(&ProblemLineAccessible::factory);
}

QAccessibleInterface* ProblemLineAccessible::factory(const QString& className, QObject* object)
{
    // A null answer leaves the object to Qt's other factories.
    if (className != QLatin1String("QLabel") || !object
        || object->objectName() != QLatin1String(ProblemsName))
        return nullptr;
    QLabel* label = qobject_cast<QLabel*>(object);
    return label ? new ProblemLineAccessible(label) : nullptr;
}

QString ProblemLineAccessible::text(QAccessible::Text t) const
{
    const QLabel* label = qobject_cast<const QLabel*>(object());
    // Other kinds of text, such as the description, come from the base class.
    if (t == QAccessible::Name && label)
        return label->text();
    return QAccessibleWidget::text(t);
}
