// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ProfileEditor.h"

#include "NetConnectSettingSim.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ProfileEditor::ProfileEditor(NetConnectSettingSim* profiles, QWidget* parent)
    : QGroupBox(QStringLiteral("Dial-up profiles"), parent)
    , m_profiles(profiles)
    , m_list(new QListWidget(this))
    , m_default(new QLabel(this))
    , m_add(new QPushButton(QStringLiteral("&Add"), this))
    , m_remove(new QPushButton(QStringLiteral("&Remove"), this))
    , m_makeDefault(new QPushButton(QStringLiteral("Make de&fault"), this))
    , m_added(0)
{
    m_list->setMaximumHeight(90);
    m_list->setToolTip(QStringLiteral("The profiles the network-connection settings offer; "
                                      "double-click a name to rename it."));
    m_makeDefault->setToolTip(QStringLiteral("The selected profile becomes the default."));
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addWidget(m_makeDefault);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_default);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, &ProfileEditor::addProfile);
    connect(m_remove, &QPushButton::clicked, this, &ProfileEditor::removeProfile);
    connect(m_makeDefault, &QPushButton::clicked, this, &ProfileEditor::makeDefault);
    connect(m_list, &QListWidget::itemChanged, this, &ProfileEditor::itemEdited);
    refresh();
}

QListWidget* ProfileEditor::list() const
{
    return m_list;
}

QLabel* ProfileEditor::defaultLabel() const
{
    return m_default;
}

void ProfileEditor::refresh()
{
    if (!m_profiles)
        return;
    const QStringList names = m_profiles->profiles();
    const QString defaultName = m_profiles->defaultName();
    // Nothing new: leaving the list alone keeps the selection and a rename in progress.
    if (names == m_shownNames && defaultName == m_shownDefault)
        return;
    m_shownNames = names;
    m_shownDefault = defaultName;
    // Filling the list would otherwise emit itemChanged and store half-built contents through
    // itemEdited().
    const QSignalBlocker blocker(m_list);
    const int row = m_list->currentRow();
    m_list->clear();
    for (const QString& name : names) {
        QListWidgetItem* item = new QListWidgetItem(name, m_list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // Keeps the row where it can: row 3 of a list that shrank to two entries becomes row 1, and an
    // empty list gives -1, no selection.
    m_list->setCurrentRow(qMin(row, m_list->count() - 1));
    markDefault();
}

void ProfileEditor::addProfile()
{
    // Counts additions and is not lowered by a removal: add, remove, add gives "Profile 2".
    ++m_added;
    QListWidgetItem* item = new QListWidgetItem(QStringLiteral("Profile %1").arg(m_added), m_list);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_list->setCurrentItem(item);
    store();
}

void ProfileEditor::removeProfile()
{
    // takeItem() hands the item over, so it is deleted here; with no current row it returns null.
    QListWidgetItem* item = m_list->takeItem(m_list->currentRow());
    if (!item)
        return;
    delete item;
    // Another entry of the same name keeps the default alive. The default is settled before
    // store(), so changed() goes out with both in place.
    if (!names().contains(m_shownDefault))
        setDefault(QString());
    store();
}

void ProfileEditor::makeDefault()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item || !m_profiles)
        return;
    setDefault(item->text());
    markDefault();
    emit changed();
}

void ProfileEditor::itemEdited(QListWidgetItem* item)
{
    if (!item)
        return;
    // m_shownNames still holds the names before the edit, as store() has not run yet. With A and B
    // shown and B the default, renaming B to C finds "B" here and moves the default to C. A row
    // not yet stored gives an empty name, which cannot match.
    const QString before = m_shownNames.value(m_list->row(item));
    if (!m_shownDefault.isEmpty() && before == m_shownDefault && !names().contains(before))
        setDefault(item->text());
    store();
}

void ProfileEditor::setDefault(const QString& name)
{
    if (m_profiles)
        m_profiles->setDefaultName(name);
    m_shownDefault = name;
}

void ProfileEditor::store()
{
    if (!m_profiles)
        return;
    // Remembered before changed() goes out, so a refresh() called in answer has the current names
    // to compare with.
    m_shownNames = names();
    m_profiles->setProfiles(m_shownNames);
    markDefault();
    emit changed();
}

QStringList ProfileEditor::names() const
{
    QStringList result;
    for (int row = 0; row < m_list->count(); ++row)
        result.append(m_list->item(row)->text());
    return result;
}

void ProfileEditor::markDefault()
{
    // Setting a font emits itemChanged too, which would lead through itemEdited() and store() back
    // here.
    const QSignalBlocker blocker(m_list);
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        QFont font = item->font();
        font.setBold(item->text() == m_shownDefault);
        item->setFont(font);
    }
    m_default->setText(QStringLiteral("Default: %1")
                           .arg(m_shownDefault.isEmpty() ? QStringLiteral("(none)")
                                                         : m_shownDefault));
}
