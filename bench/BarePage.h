// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QComboBox>
#include <QObject>
#include <QRect>
#include <QStringList>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class QWidget;

// The settings page written as plain Qt code: the same fourteen objects, layouts, fixed sizes,
// translated texts and combo box fills as the module's page, and nothing else (no traces, no
// settings store, no plug-in lookups, no device queries). The baseline of every benchmark; the
// like-for-like page adds the host's calls through the virtual steps of a show and a save.
class BarePage : public QObject
{
    Q_OBJECT

public:
    explicit BarePage(QComboBox::SizeAdjustPolicy profilePolicy = QComboBox::AdjustToContentsOnFirstShow);
    ~BarePage() override;

    void setProfiles(const QStringList& profiles, const QString& defaultProfile);
    void setStoredState(bool ras, int ipIndex);

    // The page's show: builds the widgets the first time, sets them from the state, places them.
    void show(QWidget* parent, const QRect& rect);
    // The cancel and save paths as far as widgets go.
    void detach();
    // Reads what a save reads from the widgets, then detaches.
    virtual void save();

    void fillProfiles();
    QWidget* topWidget() const { return m_pWidgetGeneralSetting; }
    QComboBox* profileComboBox() const { return m_pComboBoxProfile; }
    // How often the second of the two device-event slots has run.
    int appliedCount() const { return m_applied; }
    // What the last save read, so that the reads cannot be dropped.
    int savedChecksum() const { return m_savedChecksum; }

public slots:
    virtual void updateConnectType();
    virtual void apply();

protected:
    virtual void setLockState();
    void build();
    void fillIpTypes();
    void setConnectType(bool ras);

    QComboBox::SizeAdjustPolicy m_profilePolicy;
    QStringList m_profiles;
    QString m_defaultProfile;
    bool m_storedRas = false;
    int m_storedIpIndex = 0;
    bool m_applyOnShow = true;
    QRect m_rect;
    int m_applied = 0;
    int m_savedChecksum = 0;

    QWidget* m_pWidgetGeneralSetting = nullptr;
    QVBoxLayout* m_pVLayoutWidgetGeneralSetting = nullptr;
    QHBoxLayout* m_pHLayoutConnectType = nullptr;
    QHBoxLayout* m_pHLayoutIptype = nullptr;
    QHBoxLayout* m_pHLayoutProfile = nullptr;
    QGroupBox* m_pGroupBoxConnectType = nullptr;
    QGroupBox* m_pGroupBoxIptype = nullptr;
    QGroupBox* m_pGroupBoxProfile = nullptr;
    QRadioButton* m_pRadioButtonRSS = nullptr;
    QRadioButton* m_pRadioButtonNDIS = nullptr;
    QLabel* m_pLabelIptype = nullptr;
    QComboBox* m_pComboBoxIptype = nullptr;
    QLabel* m_pLabelProfile = nullptr;
    QComboBox* m_pComboBoxProfile = nullptr;
};
