// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QWidget;
class SiblingSet;

// The simulated host platform the module runs on in the benchmarks: a settings store in a
// temporary folder, the translations, the three sibling plug-ins and a card with dial mode 2
// and dial type 7. Also holds the host's container widget, a shown (offscreen) window.
class BenchPlatform
{
public:
    BenchPlatform();
    ~BenchPlatform();
    BenchPlatform(const BenchPlatform&) = delete;
    BenchPlatform& operator=(const BenchPlatform&) = delete;

    // The sibling's profiles: BenchData::profileNames(count), default BenchData::defaultOf.
    void setProfiles(int count);
    QStringList profiles() const;
    QString defaultProfile() const;

    SiblingSet& siblings() { return *m_siblings; }
    QWidget* container() const { return m_container.get(); }
    QString settingsPath() const;
    QString translationsFolder() const;

    // Lets posted events (layout, paint requests) run, outside any measurement.
    static void settle();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SiblingSet> m_siblings;
    std::unique_ptr<QWidget> m_container;
};
