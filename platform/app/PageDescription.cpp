// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PageDescription.h"

#include "HostSettingsDialog.h"
#include "PageProbe.h"

#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Turns the dialog's present state into a JSON object. describe() looks at the page through a
// PageProbe, and the helpers here build the nested groups. A missing dialog or widget gives empty
// texts, false or "hidden" instead of a missing key, so a reader finds the same keys each time.
QJsonObject comboGroup(bool shown, const QComboBox* box)
{
    QJsonObject group;
    group.insert(QStringLiteral("shown"), shown);
    group.insert(QStringLiteral("entries"), QJsonArray::fromStringList(PageProbe::entries(box)));
    group.insert(QStringLiteral("current"), box ? box->currentText() : QString());
    // The pointer test makes this a plain false when there is no box.
    group.insert(QStringLiteral("enabled"), box && box->isEnabled());
    return group;
}

QJsonObject connectionGroup(const PageProbe& probe)
{
    const QRadioButton* ras = probe.rasButton();
    const QRadioButton* ndis = probe.ndisButton();
    QJsonObject group;
    group.insert(QStringLiteral("shown"), probe.connectTypeShown());
    group.insert(QStringLiteral("checked"), probe.connectType());
    // Both buttons must exist and be enabled; one disabled button makes the whole group count as
    // not changeable.
    group.insert(QStringLiteral("enabled"), ras && ndis && ras->isEnabled() && ndis->isEnabled());
    return group;
}

// Tells a page that was not found ("absent") from one that exists but is not on screen ("hidden").
QString pageState(const PageProbe& probe)
{
    if (!probe.page())
        return QStringLiteral("absent");
    return probe.isShown() ? QStringLiteral("shown") : QStringLiteral("hidden");
}

} // namespace

QJsonObject PageDescription::describe(const HostSettingsDialog* dialog)
{
    // A probe without a container finds no widgets, so a null dialog needs no separate path for
    // the groups.
    const PageProbe probe(dialog ? dialog->container() : nullptr);
    QJsonObject description;
    description.insert(QStringLiteral("dialog"), dialog && dialog->isVisible()
                                                     ? QStringLiteral("shown")
                                                     : QStringLiteral("hidden"));
    description.insert(QStringLiteral("page"), pageState(probe));
    description.insert(QStringLiteral("connectionType"), connectionGroup(probe));
    description.insert(QStringLiteral("ipType"),
                       comboGroup(probe.ipTypeShown(), probe.ipTypeBox()));
    description.insert(QStringLiteral("profile"),
                       comboGroup(probe.profileShown(), probe.profileBox()));
    description.insert(QStringLiteral("status"), dialog ? dialog->status() : QString());
    // True only if both buttons and both boxes are disabled, so it can be false while one group's
    // "enabled" is false too.
    description.insert(QStringLiteral("locked"), probe.choicesLocked());
    description.insert(QStringLiteral("apply"),
                       dialog && dialog->applyButton() && dialog->applyButton()->isEnabled());
    return description;
}
