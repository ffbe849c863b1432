// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PageSnapshot.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

namespace {

// Turns the live settings page into a plain snapshot and reports how two snapshots differ. read
// finds the child widgets by object name and copies their state, and a widget that is not found
// gives a fallback value instead of a crash. differences runs on the expected snapshot with the
// actual one as argument, and passes its fields through the compare overloads, which end in the
// one for strings. shortList keeps long lists readable in the messages.
template <typename T>
T* child(QWidget* top, const char* name)
{
    return top->findChild<T*>(QLatin1String(name));
}

QString groupTitle(const QWidget* inGroup)
{
    // The title comes from the direct parent, so an option that sits in anything but a group box
    // gives the marker text and shows up as a difference in the texts.
    const QGroupBox* group = inGroup ? qobject_cast<const QGroupBox*>(inGroup->parentWidget())
                                     : nullptr;
    return group ? group->title() : QStringLiteral("<no group box>");
}

bool groupHidden(const QWidget* inGroup)
{
    // isHidden reports the group's own hidden state, so a group does not count as hidden merely
    // because the page around it is not shown.
    return inGroup && inGroup->parentWidget() && inGroup->parentWidget()->isHidden();
}

QStringList entries(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; combo && i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QString shortList(const QStringList& list)
{
    QStringList shown;
    // An entry of 45 characters becomes its first 40 followed by "...(45)"; one of exactly 40
    // stays whole.
    for (const QString& item : list)
        shown << (item.size() > 40 ? item.left(40) + QStringLiteral("...(%1)").arg(item.size())
                                   : item);
    // With 15 entries the first 12 are kept and "...15 entries" follows; the number is the full
    // count, not the count left out.
    if (shown.size() > 12)
        shown = shown.mid(0, 12) << QStringLiteral("...%1 entries").arg(list.size());
    return QLatin1Char('[') + shown.join(QStringLiteral("|")) + QLatin1Char(']');
}

void compare(QStringList& out, const char* field, const QString& expected, const QString& actual)
{
    // One arg call fills in all three values, so a percent marker inside a value is not replaced
    // in its turn.
    if (expected != actual)
        out << QStringLiteral("%1: expected %2, actual %3")
                   .arg(QLatin1String(field), expected, actual);
}

void compare(QStringList& out, const char* field, bool expected, bool actual)
{
    compare(out, field, QString::number(expected), QString::number(actual));
}

void compare(QStringList& out, const char* field, int expected, int actual)
{
    compare(out, field, QString::number(expected), QString::number(actual));
}

void compare(QStringList& out, const char* field, const QStringList& expected,
             const QStringList& actual)
{
    // The full lists are compared and shortened only for the message, so a difference beyond the
    // cut is still reported, even if both shortened texts look alike.
    if (expected != actual)
        compare(out, field, shortList(expected), shortList(actual));
}

} // namespace

PageSnapshot PageSnapshot::read(QWidget* top, const QWidget* container)
{
    PageSnapshot s;
    // Without a top widget the defaults stand, with exists false, which is also what the model
    // returns for a page without widgets.
    if (!top)
        return s;
    s.exists = true;
    s.inContainer = container && top->parentWidget() == container;
    s.hidden = top->isHidden();
    s.pos = top->pos();
    s.size = top->size();
    const QRadioButton* ras = child<QRadioButton>(top, "ConnectSettingDlg_RadioButtonRSS");
    const QRadioButton* ndis = child<QRadioButton>(top, "ConnectSettingDlg_RadioButtonNDIS");
    const QComboBox* ip = child<QComboBox>(top, "ConnectSettingDlg_ComboBoxIptype");
    const QComboBox* profile = child<QComboBox>(top, "ConnectSettingDlg_ComboBoxProfile");
    const QLabel* ipLabel = child<QLabel>(top, "ConnectSettingDlg_LabelIptype");
    const QLabel* profileLabel = child<QLabel>(top, "ConnectSettingDlg_LabelProfile");
    s.connectGroupHidden = groupHidden(ras);
    s.ipGroupHidden = groupHidden(ip);
    s.rasChecked = ras && ras->isChecked();
    s.ndisChecked = ndis && ndis->isChecked();
    s.rasEnabled = ras && ras->isEnabled();
    s.ndisEnabled = ndis && ndis->isEnabled();
    s.ipComboEnabled = ip && ip->isEnabled();
    s.profileComboEnabled = profile && profile->isEnabled();
    s.ipEntries = entries(ip);
    // -2 marks a missing combo box, as -1 is already Qt's index for no current entry.
    s.ipIndex = ip ? ip->currentIndex() : -2;
    s.profileEntries = entries(profile);
    s.profileIndex = profile ? profile->currentIndex() : -2;
    s.profileToolTip = profile ? profile->toolTip() : QString();
    // The order must match pageTexts in the reference model, because the two lists are compared as
    // wholes.
    s.texts << groupTitle(ras) << (ras ? ras->text() : QString())
            << (ndis ? ndis->text() : QString()) << groupTitle(ip)
            << (ipLabel ? ipLabel->text() : QString()) << groupTitle(profile)
            << (profileLabel ? profileLabel->text() : QString());
    return s;
}

QStringList PageSnapshot::differences(const PageSnapshot& actual) const
{
    QStringList out;
    compare(out, "widgets exist", exists, actual.exists);
    // If either side has no widgets the other fields are mere defaults, and comparing them would
    // only bury the real difference.
    if (!exists || !actual.exists)
        return out;
    compare(out, "in container", inContainer, actual.inContainer);
    compare(out, "top hidden", hidden, actual.hidden);
    // The expected side decides whether the position counts, so a page that should be hidden or
    // outside the container may be anywhere.
    if (inContainer && !hidden && pos != actual.pos)
        out << QStringLiteral("position: expected %1,%2, actual %3,%4")
                   .arg(pos.x()).arg(pos.y()).arg(actual.pos.x()).arg(actual.pos.y());
    if (size != actual.size)
        out << QStringLiteral("size: expected %1x%2, actual %3x%4")
                   .arg(size.width()).arg(size.height())
                   .arg(actual.size.width()).arg(actual.size.height());
    compare(out, "connection-type group hidden", connectGroupHidden, actual.connectGroupHidden);
    compare(out, "IP-type group hidden", ipGroupHidden, actual.ipGroupHidden);
    compare(out, "RAS checked", rasChecked, actual.rasChecked);
    compare(out, "NDIS checked", ndisChecked, actual.ndisChecked);
    compare(out, "RAS enabled", rasEnabled, actual.rasEnabled);
    compare(out, "NDIS enabled", ndisEnabled, actual.ndisEnabled);
    compare(out, "IP-type combo enabled", ipComboEnabled, actual.ipComboEnabled);
    compare(out, "profile combo enabled", profileComboEnabled, actual.profileComboEnabled);
    compare(out, "IP-type entries", ipEntries, actual.ipEntries);
    compare(out, "IP-type index", ipIndex, actual.ipIndex);
    compare(out, "profile entries", profileEntries, actual.profileEntries);
    compare(out, "profile index", profileIndex, actual.profileIndex);
    // The wanted tool tip is worked out from the expected selection, not from the expected
    // snapshot's own profileToolTip, which the model leaves empty. Index -1 or an empty list asks
    // for an empty tip.
    const bool named = profileIndex >= 0 && profileIndex < profileEntries.size();
    compare(out, "profile tool tip", named ? profileEntries.at(profileIndex) : QString(),
            actual.profileToolTip);
    compare(out, "texts", texts, actual.texts);
    return out;
}

QString PageSnapshot::describe() const
{
    if (!exists)
        return QStringLiteral("no widgets");
    return QStringLiteral("container=%1 hidden=%2 pos=%3,%4 size=%5x%6 groups(conn hidden=%7, "
                          "ip hidden=%8) ras=%9/%10 ndis=%11/%12 ip=%13@%14 en=%15 "
                          "profile=%16@%17 en=%18")
        .arg(inContainer).arg(hidden).arg(pos.x()).arg(pos.y())
        .arg(size.width()).arg(size.height())
        .arg(connectGroupHidden).arg(ipGroupHidden)
        .arg(rasChecked).arg(rasEnabled).arg(ndisChecked).arg(ndisEnabled)
        .arg(shortList(ipEntries)).arg(ipIndex).arg(ipComboEnabled)
        .arg(shortList(profileEntries)).arg(profileIndex).arg(profileComboEnabled);
}
