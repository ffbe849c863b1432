// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QGroupBox>
#include <QStringList>

class NetConnectSettingSim;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Edits the profile list and the default of the network-connection-settings stand-in. Each
// change is stored in the stand-in at once and announced with changed(). The default follows
// its profile: renaming it renames the default, removing it leaves no default.
class ProfileEditor : public QGroupBox
{
    Q_OBJECT

public:
    explicit ProfileEditor(NetConnectSettingSim* profiles, QWidget* parent = nullptr);

    QListWidget* list() const;
    // "Default: <name>", or "Default: (none)".
    QLabel* defaultLabel() const;

public slots:
    // Shows what the stand-in holds now (the module may have set a new default).
    void refresh();
    void addProfile();
    void removeProfile();
    void makeDefault();

signals:
    void changed();

private slots:
    void itemEdited(QListWidgetItem* item);

private:
    void store();
    void setDefault(const QString& name);
    QStringList names() const;
    void markDefault();

    NetConnectSettingSim* m_profiles;
    QListWidget* m_list;
    QLabel* m_default;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_makeDefault;
    QStringList m_shownNames;
    QString m_shownDefault;
    int m_added;
};
