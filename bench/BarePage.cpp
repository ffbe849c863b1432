// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "BarePage.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Builds and drives the settings page with plain widgets. show() creates the widgets on the first
// call, attaches them to the parent and, when m_applyOnShow is set, refills them from the stored
// state through apply(). detach() takes the page off its parent, keeps the widgets and sets that
// flag again, so the next show refills without rebuilding. A device event runs updateConnectType()
// and apply() on the built page. Profiles and stored state are only copied by their setters and
// become visible with the next fill.
QString translated(const char* key)
{
    return QCoreApplication::translate("ConnectMgrUIPlugin", key);
}

} // namespace

BarePage::BarePage(QComboBox::SizeAdjustPolicy profilePolicy)
    : m_profilePolicy(profilePolicy)
{
}

// Deleting the top widget also deletes the layouts and child widgets it owns; before the first
// show the pointer is null and nothing happens. While attached, the parent owns the widget too, so
// the page must be destroyed or detached before the parent goes.
BarePage::~BarePage()
{
    delete m_pWidgetGeneralSetting;
}

void BarePage::setProfiles(const QStringList& profiles, const QString& defaultProfile)
{
    m_profiles = profiles;
    m_defaultProfile = defaultProfile;
}

void BarePage::setStoredState(bool ras, int ipIndex)
{
    m_storedRas = ras;
    m_storedIpIndex = ipIndex;
}

// Runs once per page, after show() has set m_rect. Widgets created without a parent get one when
// their layout is installed on a group box.
void BarePage::build()
{
    m_pWidgetGeneralSetting = new QWidget;
    m_pVLayoutWidgetGeneralSetting = new QVBoxLayout;
    m_pHLayoutConnectType = new QHBoxLayout;
    m_pHLayoutIptype = new QHBoxLayout;
    m_pHLayoutProfile = new QHBoxLayout;
    m_pGroupBoxConnectType = new QGroupBox(m_pWidgetGeneralSetting);
    m_pGroupBoxIptype = new QGroupBox(m_pWidgetGeneralSetting);
    m_pGroupBoxProfile = new QGroupBox(m_pWidgetGeneralSetting);
    m_pRadioButtonRSS = new QRadioButton;
    m_pRadioButtonNDIS = new QRadioButton;
    m_pLabelIptype = new QLabel;
    m_pComboBoxIptype = new QComboBox;
    m_pLabelProfile = new QLabel;
    m_pComboBoxProfile = new QComboBox;
    m_pComboBoxProfile->setSizeAdjustPolicy(m_profilePolicy);
    QSizePolicy profileSizePolicy = m_pComboBoxProfile->sizePolicy();
    profileSizePolicy.setHorizontalPolicy(QSizePolicy::Expanding);
    m_pComboBoxProfile->setSizePolicy(profileSizePolicy);
    // Connected before the first fill, so the tool tip follows the current profile from the start.
    connect(m_pComboBoxProfile, &QComboBox::currentTextChanged, m_pComboBoxProfile,
            &QWidget::setToolTip);

    m_pWidgetGeneralSetting->setObjectName(QStringLiteral("ConnectSettingDlg_WidgetGeneralSetting"));
    m_pVLayoutWidgetGeneralSetting->setObjectName(
        QStringLiteral("ConnectSettingDlg_VLayoutWidgetGeneralSetting"));
    m_pRadioButtonRSS->setObjectName(QStringLiteral("ConnectSettingDlg_RadioButtonRSS"));
    m_pRadioButtonNDIS->setObjectName(QStringLiteral("ConnectSettingDlg_RadioButtonNDIS"));
    m_pLabelIptype->setObjectName(QStringLiteral("ConnectSettingDlg_LabelIptype"));
    m_pComboBoxIptype->setObjectName(QStringLiteral("ConnectSettingDlg_ComboBoxIptype"));
    m_pLabelProfile->setObjectName(QStringLiteral("ConnectSettingDlg_LabelProfile"));
    m_pComboBoxProfile->setObjectName(QStringLiteral("ConnectSettingDlg_ComboBoxProfile"));

    // Three boxes of 60 take 180 of the page's fixed height of 210, which leaves 30 for margins
    // and spacing.
    m_pGroupBoxConnectType->setFixedHeight(60);
    m_pGroupBoxIptype->setFixedHeight(60);
    m_pGroupBoxProfile->setFixedHeight(60);
    m_pVLayoutWidgetGeneralSetting->setSizeConstraint(QLayout::SetMaximumSize);

    m_pGroupBoxConnectType->setTitle(translated("IDS_CONNECT_TYPE_GROUP"));
    m_pRadioButtonRSS->setText(translated("IDS_CONNECT_TYPE_CHECK_RSA"));
    m_pRadioButtonNDIS->setText(translated("IDS_CONNECT_TYPE_CHECK_NDIS"));
    m_pGroupBoxIptype->setTitle(translated("IDS_CONNECT_DIALTYPE"));
    m_pLabelIptype->setText(translated("IDS_CONNECT_LABEL_IPTYPE"));
    m_pGroupBoxProfile->setTitle(translated("IDS_CONNECT_DEFAULTPROFILE"));
    m_pLabelProfile->setText(translated("IDS_CONNECT_LABEL_PROFILE"));

    m_pHLayoutConnectType->addWidget(m_pRadioButtonRSS);
    m_pHLayoutConnectType->addSpacing(100);
    m_pHLayoutConnectType->setContentsMargins(10, 0, 10, 2);
    m_pHLayoutConnectType->addWidget(m_pRadioButtonNDIS);
    m_pGroupBoxConnectType->setLayout(m_pHLayoutConnectType);

    m_pHLayoutIptype->addWidget(m_pLabelIptype);
    m_pHLayoutIptype->addSpacing(20);
    m_pHLayoutIptype->setContentsMargins(10, 0, 10, 2);
    m_pHLayoutIptype->addWidget(m_pComboBoxIptype);
    m_pGroupBoxIptype->setLayout(m_pHLayoutIptype);

    m_pHLayoutProfile->addWidget(m_pLabelProfile);
    m_pHLayoutProfile->addSpacing(20);
    m_pHLayoutProfile->setContentsMargins(10, 0, 10, 2);
    m_pHLayoutProfile->addWidget(m_pComboBoxProfile);
    m_pGroupBoxProfile->setLayout(m_pHLayoutProfile);

    m_pVLayoutWidgetGeneralSetting->addWidget(m_pGroupBoxConnectType);
    m_pVLayoutWidgetGeneralSetting->addWidget(m_pGroupBoxIptype);
    m_pVLayoutWidgetGeneralSetting->addWidget(m_pGroupBoxProfile);
    m_pVLayoutWidgetGeneralSetting->addStretch(0);

    // The width comes from the first show's rectangle; later shows only move the page.
    m_pWidgetGeneralSetting->setFixedSize(m_rect.width(), 210);
    m_pWidgetGeneralSetting->setLayout(m_pVLayoutWidgetGeneralSetting);
}

// Clearing first keeps repeated fills from piling up entries. A stored index of 1 selects the
// second entry, IDS_SELECT_IPV6.
void BarePage::fillIpTypes()
{
    m_pComboBoxIptype->clear();
    const QStringList types = QStringList()
        << translated("IDS_SELECT_IPV4") << translated("IDS_SELECT_IPV6") << translated("IDS_SELECT_IPV4V6");
    m_pComboBoxIptype->addItems(types);
    m_pComboBoxIptype->setCurrentIndex(m_storedIpIndex);
}

void BarePage::fillProfiles()
{
    m_pComboBoxProfile->clear();
    m_pComboBoxProfile->addItems(m_profiles);
    // A default that is not in the list falls back to the first entry. With no default, the box
    // keeps the first entry it selected itself when items were added. For 10000 profiles the
    // default is "Profile 5001", so the search compares 5001 names.
    if (!m_defaultProfile.isEmpty()) {
        const int index = m_profiles.indexOf(m_defaultProfile);
        m_pComboBoxProfile->setCurrentIndex(index < 0 ? 0 : index);
    }
}

// Reads the radio button, so it must run after setConnectType(). The IP type can be chosen only
// while RSS is unchecked.
void BarePage::setLockState()
{
    m_pRadioButtonRSS->setEnabled(true);
    m_pRadioButtonNDIS->setEnabled(true);
    m_pComboBoxIptype->setEnabled(!m_pRadioButtonRSS->isChecked());
    m_pComboBoxProfile->setEnabled(true);
}

void BarePage::updateConnectType()
{
    m_pGroupBoxConnectType->setVisible(true);
    m_pGroupBoxIptype->setVisible(true);
    m_pWidgetGeneralSetting->move(m_rect.topLeft());
}

// The two radio buttons share a parent and are exclusive by default, so checking one unchecks the
// other.
void BarePage::setConnectType(bool ras)
{
    if (ras) {
        m_pRadioButtonRSS->setChecked(true);
        m_pComboBoxIptype->setEnabled(false);
    } else {
        m_pRadioButtonNDIS->setChecked(true);
        m_pComboBoxIptype->setEnabled(true);
    }
}

void BarePage::apply()
{
    setConnectType(m_storedRas);
    setLockState();
    fillIpTypes();
    fillProfiles();
    // Raised last, so whoever waits for the count to change finds the page fully refilled. Calls
    // from show() count as well.
    ++m_applied;
}

void BarePage::show(QWidget* parent, const QRect& rect)
{
    m_rect = rect;
    if (!m_pWidgetGeneralSetting) {
        build();
    }
    // setParent() hides a widget, which is why it is made visible again once it is placed and
    // filled.
    m_pWidgetGeneralSetting->setParent(parent);
    updateConnectType();
    if (m_applyOnShow) {
        apply();
    }
    m_pWidgetGeneralSetting->setVisible(true);
    m_applyOnShow = false;
    setLockState();
}

void BarePage::detach()
{
    m_applyOnShow = true;
    m_pWidgetGeneralSetting->setParent(nullptr);
}

void BarePage::save()
{
    // For NDIS, IP index 1 and "Profile 6" this gives 2 + 1 + 9 = 12.
    m_savedChecksum = (m_pRadioButtonRSS->isChecked() ? 1 : 2) + m_pComboBoxIptype->currentIndex()
        + m_pComboBoxProfile->currentText().size();
    detach();
}
