// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PageProbe.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>

// Reads the module's page from outside by finding its widgets under the container by object name.
// Nothing is cached: each question searches again, so a probe made before the page exists can
// answer once it is there. Callers such as the tour's waits rely on that. The container is not
// owned and must outlive the probe, and a widget that is not found comes back as null, which the
// state methods turn into false or an empty text.
PageProbe::PageProbe(QWidget* container)
    : m_container(container)
{
}

template <typename T> T* PageProbe::find(const char* name) const
{
    // Searches all levels below the container, and both name and type must match: a renamed widget
    // or one of another class gives null.
    return m_container ? m_container->findChild<T*>(QLatin1String(name)) : nullptr;
}

QWidget* PageProbe::page() const
{
    return find<QWidget>("ConnectSettingDlg_WidgetGeneralSetting");
}

QRadioButton* PageProbe::rasButton() const
{
    return find<QRadioButton>("ConnectSettingDlg_RadioButtonRSS");
}

QRadioButton* PageProbe::ndisButton() const
{
    return find<QRadioButton>("ConnectSettingDlg_RadioButtonNDIS");
}

QComboBox* PageProbe::ipTypeBox() const
{
    return find<QComboBox>("ConnectSettingDlg_ComboBoxIptype");
}

QComboBox* PageProbe::profileBox() const
{
    return find<QComboBox>("ConnectSettingDlg_ComboBoxProfile");
}

bool PageProbe::isShown() const
{
    QWidget* widget = page();
    // True only when the parents are visible too, so a page in a closed dialog is not shown.
    return widget && widget->isVisible();
}

bool PageProbe::connectTypeShown() const
{
    return groupShown(rasButton());
}

bool PageProbe::ipTypeShown() const
{
    return groupShown(ipTypeBox());
}

bool PageProbe::profileShown() const
{
    return groupShown(profileBox());
}

QStringList PageProbe::entries(const QComboBox* box)
{
    QStringList texts;
    // A null box ends the loop at once and gives an empty list.
    for (int i = 0; box && i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QString PageProbe::ipTypeText() const
{
    QComboBox* box = ipTypeBox();
    return box ? box->currentText() : QString();
}

QString PageProbe::profileText() const
{
    QComboBox* box = profileBox();
    return box ? box->currentText() : QString();
}

QString PageProbe::connectType() const
{
    QRadioButton* ras = rasButton();
    QRadioButton* ndis = ndisButton();
    if (ras && ras->isChecked())
        return QStringLiteral("RAS");
    if (ndis && ndis->isChecked())
        return QStringLiteral("NDIS");
    // Empty when neither button is checked or neither exists.
    return QString();
}

bool PageProbe::choicesLocked() const
{
    QWidget* widgets[] = {rasButton(), ndisButton(), ipTypeBox(), profileBox()};
    for (QWidget* widget : widgets) {
        // A missing widget counts as not locked, so an absent page is never reported as locked.
        // With three widgets disabled and the profile box enabled, the result is false.
        if (!widget || widget->isEnabled())
            return false;
    }
    return true;
}

QString PageProbe::describe() const
{
    // Serves as the detail in a timeout message, so a missing page is named outright rather than
    // listed as hidden parts.
    if (!page())
        return QStringLiteral("no page in the container");
    QStringList parts;
    parts << (isShown() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    parts << QStringLiteral("connection type %1").arg(connectTypeShown() ? "shown" : "hidden");
    parts << QStringLiteral("IP type %1").arg(ipTypeShown() ? "shown" : "hidden");
    parts << QStringLiteral("checked '%1'").arg(connectType());
    QComboBox* ip = ipTypeBox();
    parts << QStringLiteral("IP '%1' %2").arg(ipTypeText(),
                                              ip && ip->isEnabled() ? "enabled" : "disabled");
    QComboBox* profile = profileBox();
    parts << QStringLiteral("profile '%1' (%2 entries)")
                 .arg(profileText())
                 .arg(profile ? profile->count() : 0);
    parts << (choicesLocked() ? QStringLiteral("locked") : QStringLiteral("unlocked"));
    return parts.join(QStringLiteral(", "));
}

QGroupBox* PageProbe::groupOf(QWidget* widget)
{
    // Only the direct parent is looked at; a widget nested deeper in its group box has no group
    // here and counts as hidden.
    return widget ? qobject_cast<QGroupBox*>(widget->parentWidget()) : nullptr;
}

// Shown as far as the page is concerned, whether or not the window is on screen.
bool PageProbe::groupShown(QWidget* member) const
{
    QGroupBox* group = groupOf(member);
    QWidget* top = page();
    // Asks whether the group would be visible if the page were, so a group hidden by the page
    // itself is told from one that is merely in a closed window.
    return group && top && group->isVisibleTo(top);
}
