// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ConnectSettingDlg.h"

#include "ConnectMgrUILogic.h"
#include "RadioButtonAccessible.h"
#include "ShowHideWatcher.h"
#include "TraceTime.h"

#include "Change.h"
#include "CommonUtils.h"
#include "IDialupUIService.h"
#include "INetConnectSetting.h"
#include "INotifyService.h"
#include "IPluginContainer.h"
#include "NotifyCodes.h"
#include "Startup.h"
#include "ZoltDevSrv.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <QtDebug>

#include <mutex>
#include <new>
#include <stdint.h>

namespace {

const char* const kSourcePath = "../../src/ConnectMgrUIPlugin/ConnectSettingDlg.cpp";

const char* const kDialupPluginId = "92804312-432E-401F-96BB-1C20D852815D";
const int kDialupInterfaceNo = 0x4011;
const char* const kNetConnectPluginId = "84CC0B43-5AEB-4de3-9FA1-98B97D73E13E";
const int kNetConnectInterfaceNo = 0x7011;
const char* const kNotifyPluginId = "C986A689-A5F6-4215-84BD-39BA626F1F57";
const int kNotifyInterfaceNo = 0x2011;

// The profile combo box sizes itself by this many characters instead of measuring every name.
const int kProfileMinimumContentsLength = 24;

// Position of IPv4 among the IP-type entries.
const int kIpv4Index = 0;
// The dial type while the library has reported none.
const int kDialTypeUnknown = -1;

// Held by a device-event callback on another thread while it tests the page pointer and while it
// emits the page's (then queued) signal, and by the destructor while it clears the pointer: so
// no emission races the destruction. Never held while the page's slots run.
std::mutex g_deviceEventMutex;

QString connectGroup() { return QStringLiteral("Connect"); }
QString connectTypeKey() { return QStringLiteral("type"); }
QString ipTypeGroup() { return QStringLiteral("connectionsetting"); }
QString ipTypeKey() { return QStringLiteral("IpType"); }

} // namespace

std::atomic<ConnectSettingDlg*> ConnectSettingDlg::s_pInstance{nullptr};

ConnectSettingDlg::ConnectSettingDlg()
    : QObject(nullptr)
    , m_pWidgetGeneralSetting(nullptr)
    , m_pVLayoutWidgetGeneralSetting(nullptr)
    , m_pHLayoutConnectType(nullptr)
    , m_pHLayoutIptype(nullptr)
    , m_pHLayoutProfile(nullptr)
    , m_pGroupBoxConnectType(nullptr)
    , m_pGroupBoxIptype(nullptr)
    , m_pGroupBoxProfile(nullptr)
    , m_pRadioButtonRSS(nullptr)
    , m_pRadioButtonNDIS(nullptr)
    , m_pLabelIptype(nullptr)
    , m_pComboBoxIptype(nullptr)
    , m_pLabelProfile(nullptr)
    , m_pComboBoxProfile(nullptr)
    , m_pConnectMgrUILogic(nullptr)
    , m_bNdisSupported(false)
    , m_bApplyOnShow(true)
    , m_rect()
    , m_profileList()
    , m_defaultProfile()
    , m_pNotifyService(nullptr)
    , m_iDialType(-1)
    , m_bTopWidgetHidden(false)
    , m_pShowHideWatcher(nullptr)
    , m_bWidgetsBuilt(false)
{
}

ConnectSettingDlg::~ConnectSettingDlg()
{
    // A library may still run the callback after unregistering it: take the page out of its
    // reach before anything is torn down.
    {
        std::lock_guard<std::mutex> lock(g_deviceEventMutex);
        ConnectSettingDlg* self = this;
        s_pInstance.compare_exchange_strong(self, nullptr);
    }

    release();
    m_pNotifyService = nullptr;
    m_iDialType = -1;
}

ConnectSettingDlg* ConnectSettingDlg::GetInstance()
{
    ConnectSettingDlg* page = s_pInstance.load();
    if (page == nullptr) {
        page = new ConnectSettingDlg;
        s_pInstance.store(page);
        RadioButtonAccessible::install();
    }
    return page;
}

void ConnectSettingDlg::Destroy()
{
    ConnectSettingDlg* page = s_pInstance.load();
    if (page == nullptr)
        return;
    delete page;
    s_pInstance.store(nullptr);
    // The factory's code goes with the module; the buttons it answered for are gone.
    RadioButtonAccessible::remove();
}

bool ConnectSettingDlg::acceptsDeviceEvents()
{
    std::lock_guard<std::mutex> lock(g_deviceEventMutex);
    ConnectSettingDlg* page = s_pInstance.load();
    return page != nullptr && !page->m_bTopWidgetHidden.load();
}

void ConnectSettingDlg::emitDeviceChange()
{
    std::unique_lock<std::mutex> lock(g_deviceEventMutex);
    ConnectSettingDlg* page = s_pInstance.load();
    if (page == nullptr)
        return;
    if (QThread::currentThread() == page->thread()) {
        // The slots run at once here and reach into the UI. The page is destroyed only on this
        // thread, so it cannot vanish meanwhile.
        lock.unlock();
        emit page->deviceChange();
        return;
    }
    // Queued to the page's thread; a queued call for a page deleted later is dropped by Qt.
    emit page->deviceChange();
}

// ---- Texts

QString ConnectSettingDlg::translate(const QString& key)
{
    return Change::tr(key, QStringLiteral("ConnectMgrUIPlugin"));
}

QString ConnectSettingDlg::GetSettingName()
{
    return translate(QStringLiteral("IDS_SETTING_NAME"));
}

void ConnectSettingDlg::retranslateUI()
{
    if (m_pGroupBoxConnectType)
        m_pGroupBoxConnectType->setTitle(translate(QStringLiteral("IDS_CONNECT_TYPE_GROUP")));
    if (m_pRadioButtonRSS)
        m_pRadioButtonRSS->setText(translate(QStringLiteral("IDS_CONNECT_TYPE_CHECK_RSA")));
    if (m_pRadioButtonNDIS)
        m_pRadioButtonNDIS->setText(translate(QStringLiteral("IDS_CONNECT_TYPE_CHECK_NDIS")));
    if (m_pLabelIptype)
        m_pLabelIptype->setText(translate(QStringLiteral("IDS_CONNECT_LABEL_IPTYPE")));
    if (m_pGroupBoxIptype)
        m_pGroupBoxIptype->setTitle(translate(QStringLiteral("IDS_CONNECT_DIALTYPE")));
    if (m_pGroupBoxProfile)
        m_pGroupBoxProfile->setTitle(translate(QStringLiteral("IDS_CONNECT_DEFAULTPROFILE")));
    if (m_pLabelProfile)
        m_pLabelProfile->setText(translate(QStringLiteral("IDS_CONNECT_LABEL_PROFILE")));
}

// ---- Widgets

void ConnectSettingDlg::initUI()
{
    // An earlier attempt that could not create the top widget left its objects without a
    // parent: they are not reused, so they must not leak.
    deleteWidgets();
    createWidgets();

    if (!m_pWidgetGeneralSetting || !m_pVLayoutWidgetGeneralSetting || !m_pHLayoutConnectType
        || !m_pHLayoutIptype || !m_pHLayoutProfile || !m_pGroupBoxConnectType
        || !m_pGroupBoxIptype || !m_pGroupBoxProfile || !m_pRadioButtonRSS
        || !m_pRadioButtonNDIS || !m_pLabelIptype || !m_pComboBoxIptype || !m_pLabelProfile
        || !m_pComboBoxProfile) {
        qDebug("%s: %s:  setting UI intialising is Failed: ", kSourcePath, "initUI");
        return;
    }

    m_pWidgetGeneralSetting->setObjectName(QStringLiteral("ConnectSettingDlg_WidgetGeneralSetting"));
    m_pVLayoutWidgetGeneralSetting->setObjectName(
        QStringLiteral("ConnectSettingDlg_VLayoutWidgetGeneralSetting"));
    m_pRadioButtonRSS->setObjectName(QStringLiteral("ConnectSettingDlg_RadioButtonRSS"));
    m_pRadioButtonNDIS->setObjectName(QStringLiteral("ConnectSettingDlg_RadioButtonNDIS"));
    m_pLabelIptype->setObjectName(QStringLiteral("ConnectSettingDlg_LabelIptype"));
    m_pComboBoxIptype->setObjectName(QStringLiteral("ConnectSettingDlg_ComboBoxIptype"));
    m_pLabelProfile->setObjectName(QStringLiteral("ConnectSettingDlg_LabelProfile"));
    m_pComboBoxProfile->setObjectName(QStringLiteral("ConnectSettingDlg_ComboBoxProfile"));

    m_pGroupBoxConnectType->setFixedHeight(60);
    m_pGroupBoxIptype->setFixedHeight(60);
    m_pGroupBoxProfile->setFixedHeight(60);
    m_pVLayoutWidgetGeneralSetting->setSizeConstraint(QLayout::SetMaximumSize);

    m_pGroupBoxConnectType->setTitle(translate(QStringLiteral("IDS_CONNECT_TYPE_GROUP")));
    m_pRadioButtonRSS->setText(translate(QStringLiteral("IDS_CONNECT_TYPE_CHECK_RSA")));
    m_pRadioButtonNDIS->setText(translate(QStringLiteral("IDS_CONNECT_TYPE_CHECK_NDIS")));
    m_pGroupBoxIptype->setTitle(translate(QStringLiteral("IDS_CONNECT_DIALTYPE")));
    m_pLabelIptype->setText(translate(QStringLiteral("IDS_CONNECT_LABEL_IPTYPE")));
    m_pGroupBoxProfile->setTitle(translate(QStringLiteral("IDS_CONNECT_DEFAULTPROFILE")));
    m_pLabelProfile->setText(translate(QStringLiteral("IDS_CONNECT_LABEL_PROFILE")));

    // Keyboard users and screen readers reach each choice through its caption.
    m_pLabelIptype->setBuddy(m_pComboBoxIptype);
    m_pLabelProfile->setBuddy(m_pComboBoxProfile);

    // A long profile list must not make the page slow to show or the popup slow to open.
    m_pComboBoxProfile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pComboBoxProfile->setMinimumContentsLength(kProfileMinimumContentsLength);
    if (QListView* popup = qobject_cast<QListView*>(m_pComboBoxProfile->view()))
        popup->setUniformItemSizes(true);
    // Long names get the width the row leaves beside the label, and the whole name is one
    // hover away when even that is too narrow.
    QSizePolicy profilePolicy = m_pComboBoxProfile->sizePolicy();
    profilePolicy.setHorizontalPolicy(QSizePolicy::Expanding);
    m_pComboBoxProfile->setSizePolicy(profilePolicy);
    connect(m_pComboBoxProfile, &QComboBox::currentTextChanged,
            m_pComboBoxProfile, &QWidget::setToolTip);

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

    m_pWidgetGeneralSetting->setFixedSize(m_rect.width(), 210);
    m_pWidgetGeneralSetting->setLayout(m_pVLayoutWidgetGeneralSetting);

    // Widgets built again after the host deleted them must not connect the signal twice.
    if (ConnectSettingDlg* page = s_pInstance.load()) {
        connect(page, &ConnectSettingDlg::deviceChange,
                this, &ConnectSettingDlg::updateConnectTypeSettings, Qt::UniqueConnection);
        connect(page, &ConnectSettingDlg::deviceChange,
                this, &ConnectSettingDlg::applyConnectionSetting, Qt::UniqueConnection);
    }
    connect(m_pRadioButtonRSS, &QAbstractButton::clicked,
            this, &ConnectSettingDlg::onRadioButtonRSSClicked);
    connect(m_pRadioButtonNDIS, &QAbstractButton::clicked,
            this, &ConnectSettingDlg::onRadioButtonNDISClicked);
    connect(m_pRadioButtonRSS, &QAbstractButton::toggled, this, [this] { followCheckedButton(); });
    connect(m_pRadioButtonNDIS, &QAbstractButton::toggled, this, [this] { followCheckedButton(); });
    followCheckedButton();
    m_bWidgetsBuilt = true;
}

// Each object is stored as soon as it exists; one that cannot be created stays null, which
// initUI reports. A constructor that throws std::bad_alloc is treated the same way, so nothing
// reaches the host.
void ConnectSettingDlg::createWidgets()
{
    try {
        m_pWidgetGeneralSetting = new (std::nothrow) QWidget;
        if (m_pWidgetGeneralSetting && !watchTopWidget()) {
            // The host's deletion of an unwatched top widget would leave it dangling here.
            delete m_pWidgetGeneralSetting;
            m_pWidgetGeneralSetting = nullptr;
        }
        m_pVLayoutWidgetGeneralSetting = new (std::nothrow) QVBoxLayout;
        m_pHLayoutConnectType = new (std::nothrow) QHBoxLayout;
        m_pHLayoutIptype = new (std::nothrow) QHBoxLayout;
        m_pHLayoutProfile = new (std::nothrow) QHBoxLayout;
        m_pGroupBoxConnectType = new (std::nothrow) QGroupBox(m_pWidgetGeneralSetting);
        m_pGroupBoxIptype = new (std::nothrow) QGroupBox(m_pWidgetGeneralSetting);
        m_pGroupBoxProfile = new (std::nothrow) QGroupBox(m_pWidgetGeneralSetting);
        m_pRadioButtonRSS = new (std::nothrow) QRadioButton;
        m_pRadioButtonNDIS = new (std::nothrow) QRadioButton;
        RadioButtonAccessible::adopt(m_pRadioButtonRSS);
        RadioButtonAccessible::adopt(m_pRadioButtonNDIS);
        m_pLabelIptype = new (std::nothrow) QLabel;
        m_pComboBoxIptype = new (std::nothrow) QComboBox;
        m_pLabelProfile = new (std::nothrow) QLabel;
        m_pComboBoxProfile = new (std::nothrow) QComboBox;
    } catch (const std::bad_alloc&) {
    }
}

// The host may delete its container with the top widget inside: the page then forgets the
// whole tree (deleted with it) and builds it again at its next show.
bool ConnectSettingDlg::watchTopWidget()
{
    if (!m_pWidgetGeneralSetting)
        return false;
    try {
        connect(m_pWidgetGeneralSetting, &QObject::destroyed, this, [this] { forgetWidgets(); });
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Without the watcher the page's own show, close, detach and save still keep the flag.
    if (!m_pShowHideWatcher) {
        try {
            m_pShowHideWatcher = new ShowHideWatcher(this, [this] { updateVisibilityFlag(); });
        } catch (const std::bad_alloc&) {
            m_pShowHideWatcher = nullptr;
        }
    }
    if (m_pShowHideWatcher)
        m_pWidgetGeneralSetting->installEventFilter(m_pShowHideWatcher);
    updateVisibilityFlag();
    return true;
}

// Tab enters the connection type on the checked button; the arrow keys reach the other one.
// Qt gives the tab stop to the button that had the focus last, which may be the unchecked one.
void ConnectSettingDlg::followCheckedButton()
{
    if (!m_pRadioButtonRSS || !m_pRadioButtonNDIS)
        return;
    const bool noneChecked = !m_pRadioButtonRSS->isChecked() && !m_pRadioButtonNDIS->isChecked();
    for (QRadioButton* button : {m_pRadioButtonRSS, m_pRadioButtonNDIS}) {
        const int policy = button->focusPolicy();
        const bool tabStop = noneChecked || button->isChecked();
        button->setFocusPolicy(Qt::FocusPolicy(tabStop ? policy | Qt::TabFocus
                                                       : policy & ~Qt::TabFocus));
    }
}

void ConnectSettingDlg::forgetWidgets()
{
    // Gone with the top widget: it and its children, the group boxes.
    m_pWidgetGeneralSetting = nullptr;
    m_pGroupBoxConnectType = nullptr;
    m_pGroupBoxIptype = nullptr;
    m_pGroupBoxProfile = nullptr;
    // An unfinished tree never took in the leaf widgets and layouts: they have no parent.
    if (!m_bWidgetsBuilt)
        deleteWidgets();
    m_bWidgetsBuilt = false;
    m_pRadioButtonRSS = nullptr;
    m_pRadioButtonNDIS = nullptr;
    m_pLabelIptype = nullptr;
    m_pComboBoxIptype = nullptr;
    m_pLabelProfile = nullptr;
    m_pComboBoxProfile = nullptr;
    m_pHLayoutConnectType = nullptr;
    m_pHLayoutIptype = nullptr;
    m_pHLayoutProfile = nullptr;
    m_pVLayoutWidgetGeneralSetting = nullptr;
    // New widgets hold nothing yet: the next show fills them from the store.
    m_bApplyOnShow = true;
    updateVisibilityFlag();
}

void ConnectSettingDlg::updateVisibilityFlag()
{
    m_bTopWidgetHidden.store(m_pWidgetGeneralSetting != nullptr
                             && !m_pWidgetGeneralSetting->isVisible());
}

void ConnectSettingDlg::release()
{
    static const char* const kName = "release";
    qDebug("%s: %s: %s: Enter", TraceTime::now().constData(), kSourcePath, kName);

    deleteWidgets();
    updateVisibilityFlag();

    if (m_pConnectMgrUILogic) {
        ConnectMgrUILogic::Destroy();
        m_pConnectMgrUILogic = nullptr;
    }

    qDebug("%s: %s: %s: Exit", TraceTime::now().constData(), kSourcePath, kName);
}

// Children before their parents, so no object is deleted twice.
void ConnectSettingDlg::deleteWidgets()
{
    delete m_pRadioButtonRSS;
    m_pRadioButtonRSS = nullptr;
    delete m_pRadioButtonNDIS;
    m_pRadioButtonNDIS = nullptr;
    delete m_pLabelIptype;
    m_pLabelIptype = nullptr;
    delete m_pComboBoxIptype;
    m_pComboBoxIptype = nullptr;
    delete m_pLabelProfile;
    m_pLabelProfile = nullptr;
    delete m_pComboBoxProfile;
    m_pComboBoxProfile = nullptr;
    delete m_pHLayoutConnectType;
    m_pHLayoutConnectType = nullptr;
    delete m_pHLayoutIptype;
    m_pHLayoutIptype = nullptr;
    delete m_pHLayoutProfile;
    m_pHLayoutProfile = nullptr;
    delete m_pGroupBoxConnectType;
    m_pGroupBoxConnectType = nullptr;
    delete m_pGroupBoxIptype;
    m_pGroupBoxIptype = nullptr;
    delete m_pGroupBoxProfile;
    m_pGroupBoxProfile = nullptr;
    delete m_pVLayoutWidgetGeneralSetting;
    m_pVLayoutWidgetGeneralSetting = nullptr;
    delete m_pWidgetGeneralSetting;
    m_pWidgetGeneralSetting = nullptr;
    m_bWidgetsBuilt = false;
}

// ---- Showing

bool ConnectSettingDlg::ShowConnectionSettingDialog(QWidget* parent, const QRect& rect)
{
    static const char* const kName = "ShowConnectionSettingDialog";
    m_rect = rect;
    qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), kSourcePath, kName);

    if (!m_pWidgetGeneralSetting)
        initUI();

    if (!m_pConnectMgrUILogic)
        obtainDeviceQueries();

    if (!m_pWidgetGeneralSetting)
        return false;

    m_pWidgetGeneralSetting->setParent(parent);
    updateVisibilityFlag();
    updateConnectTypeSettings();
    if (m_bApplyOnShow)
        applyConnectionSetting();
    checkStoredConnectTypeIfNoneChecked();
    if (m_pWidgetGeneralSetting)
        m_pWidgetGeneralSetting->setVisible(true);
    updateVisibilityFlag();
    m_bApplyOnShow = false;
    updateLockState();
    return true;
}

// A card that began to offer NDIS while the page was closed shows the connection type with
// neither button checked, and a save would store "NDIS" over the stored choice. A button the
// user has checked is left alone.
void ConnectSettingDlg::checkStoredConnectTypeIfNoneChecked()
{
    if (!m_pWidgetGeneralSetting || !m_pGroupBoxConnectType || !m_pRadioButtonRSS
        || !m_pRadioButtonNDIS)
        return;
    if (!m_pGroupBoxConnectType->isVisibleTo(m_pWidgetGeneralSetting))
        return;
    if (m_pRadioButtonRSS->isChecked() || m_pRadioButtonNDIS->isChecked())
        return;
    checkConnectType(CommonUtils::GetSettings(connectGroup(), connectTypeKey()));
}

// Without the device-query object (it could not be created) nothing is registered: the next
// show tries both again.
void ConnectSettingDlg::obtainDeviceQueries()
{
    static const char* const kName = "ShowConnectionSettingDialog";
    try {
        m_pConnectMgrUILogic = ConnectMgrUILogic::GetInstance();
    } catch (const std::bad_alloc&) {
        m_pConnectMgrUILogic = nullptr;
        return;
    }
    if (ZOLT_DevSrv_RegisterDevInitEventCallback(&ConnectSettingDlg::OnDevChangeEvent) != 0)
        qDebug("%s: %s: ZOLT_DevSrv_RegisterDevInitEventCallback failed", kSourcePath, kName);
}

bool ConnectSettingDlg::closePage()
{
    if (m_pWidgetGeneralSetting)
        m_pWidgetGeneralSetting->close();
    updateVisibilityFlag();
    return true;
}

bool ConnectSettingDlg::detachPage()
{
    m_bApplyOnShow = true;
    if (m_pWidgetGeneralSetting)
        m_pWidgetGeneralSetting->setParent(nullptr);
    updateVisibilityFlag();
    return true;
}

// ---- Connection type and device state

void ConnectSettingDlg::updateConnectTypeSettings()
{
    static const char* const kName = "updateConnectTypeSettings";
    qDebug("<=== %s : %s : %s : Enter ", TraceTime::now().constData(), kSourcePath, kName);

    m_bNdisSupported = false;
    m_iDialType = -1;

    const int32_t mode = askDialMode(kName);
    if (mode == ZOLT_DIALMODE_RAS_NDIS)
        m_bNdisSupported = true;

    if (m_pGroupBoxConnectType)
        m_pGroupBoxConnectType->setVisible(m_bNdisSupported);

    qDebug("========> %s : %s : %s : ZOLT_NetConnectSrv_DSGetDialType called",
           TraceTime::now().constData(), kSourcePath, kName);
    if (ZOLT_NetConnectSrv_DSGetDialType(&m_iDialType) != 0) {
        m_iDialType = -1;
        qWarning("<======== %s : %s : %s : ZOLT_NetConnectSrv_DSGetDialType returned Error",
                 TraceTime::now().constData(), kSourcePath, kName);
    } else {
        qDebug("<======== %s : %s : %s : ZOLT_NetConnectSrv_DSGetDialType returned Success and "
               "the Dial_type is %d ",
               TraceTime::now().constData(), kSourcePath, kName, m_iDialType);
    }

    const bool dialModeKnown = mode == ZOLT_DIALMODE_RAS_ONLY || mode == ZOLT_DIALMODE_RAS_NDIS;
    if (m_pGroupBoxIptype)
        m_pGroupBoxIptype->setVisible(m_iDialType == ZOLT_DIALTYPE_ALL_TYPE && dialModeKnown);

    if (m_pWidgetGeneralSetting)
        m_pWidgetGeneralSetting->move(m_rect.topLeft());
}

// No card, or a query that failed, gives dial mode 0: a failing library may still have written
// a value, which must not be taken for the card's answer.
int32_t ConnectSettingDlg::askDialMode(const char* caller)
{
    if (!m_pConnectMgrUILogic || !m_pConnectMgrUILogic->IsDeviceAvailable())
        return 0;
    _ZOLT_EN_DIALMODE dialMode = static_cast<_ZOLT_EN_DIALMODE>(0);
    if (m_pConnectMgrUILogic->GetSupportDialMode(&dialMode) != 0) {
        qDebug("<=== %s : %s : %s : Exit  GetSupportDialMode returned Error ",
               TraceTime::now().constData(), kSourcePath, caller);
        return 0;
    }
    return static_cast<int32_t>(dialMode);
}

void ConnectSettingDlg::updateLockState()
{
    IDialupUIService* dialup = GetDialUpPlugin();
    if (!dialup)
        return;
    setChoicesLocked(dialup->IsDialupActive());
}

void ConnectSettingDlg::setChoicesLocked(bool locked)
{
    if (locked) {
        if (m_pRadioButtonRSS)
            m_pRadioButtonRSS->setEnabled(false);
        if (m_pRadioButtonNDIS)
            m_pRadioButtonNDIS->setEnabled(false);
        if (m_pComboBoxIptype)
            m_pComboBoxIptype->setEnabled(false);
        if (m_pComboBoxProfile)
            m_pComboBoxProfile->setEnabled(false);
        return;
    }
    if (m_pRadioButtonRSS)
        m_pRadioButtonRSS->setEnabled(true);
    if (m_pRadioButtonNDIS)
        m_pRadioButtonNDIS->setEnabled(true);
    // Dial-up always connects with IPv4, so the IP type stays fixed while it is chosen.
    if (m_pComboBoxIptype && m_pRadioButtonRSS)
        m_pComboBoxIptype->setEnabled(!m_pRadioButtonRSS->isChecked());
    if (m_pComboBoxProfile)
        m_pComboBoxProfile->setEnabled(true);
}

bool ConnectSettingDlg::OnDevChangeEvent(int event)
{
    static const char* const kName = "OnDevChangeEvent";
    qDebug("%s: %s: %s:  Entered", TraceTime::now().constData(), kSourcePath, kName);

    if (!acceptsDeviceEvents())
        return false;

    bool handled = false;
    switch (event) {
    case ZOLT_EVENT_DEV_DEVICE_INIT_FINISH: {
        qDebug("%s: %s: %s: ZOLT_EVENT_DEV_DEVICE_INIT_FINISH ",
               TraceTime::now().constData(), kSourcePath, kName);
        int32_t status = 0;
        if (ZOLT_DevSrv_GetDevStatus(&status) == 0 && status == DEVICE_STATUS_AVAILABLE)
            emitDeviceChange();
        handled = true;
        break;
    }
    case ZOLT_EVENT_DEV_CHANGE_6016:
    case ZOLT_EVENT_DEV_CHANGE_6011:
        emitDeviceChange();
        handled = true;
        break;
    default:
        break;
    }

    qDebug("%s: %s: %s:  Exit", TraceTime::now().constData(), kSourcePath, kName);
    return handled;
}

void ConnectSettingDlg::unSDKRegisterEvent()
{
    static const char* const kName = "unSDKRegisterEvent";
    qDebug("%s: %s called", kSourcePath, kName);
    if (ZOLT_DevSrv_UnRegisterDevInitEventCallback(&ConnectSettingDlg::OnDevChangeEvent) != 0)
        qDebug("%s: %s: %s: ZOLT_DevSrv_UnRegisterDevInitEventCallback failed",
               TraceTime::now().constData(), kSourcePath, kName);
    qDebug("%s: %s exit", kSourcePath, kName);
}

// ---- Dial-up profiles

IDialupUIService* ConnectSettingDlg::GetDialUpPlugin()
{
    IPluginContainer* container = Startup::GetPluginContainer();
    if (!container)
        return nullptr;
    QObject* plugin = container->GetPlugin(QString::fromLatin1(kDialupPluginId), kDialupInterfaceNo);
    IDialupUIService* dialup = plugin ? qobject_cast<IDialupUIService*>(plugin) : nullptr;
    if (!dialup)
        qDebug("Failed to get plugin IDialupUIService %s: %s: %s:",
               TraceTime::now().constData(), kSourcePath, "GetDialUpPlugin");
    return dialup;
}

INetConnectSetting* ConnectSettingDlg::GetNetConnectSetting()
{
    IPluginContainer* container = Startup::GetPluginContainer();
    if (!container)
        return nullptr;
    qDebug("%s: %s: %s:Get plugin container succsess",
           TraceTime::now().constData(), kSourcePath, "GetNetConnectSetting");
    QObject* plugin = container->GetPlugin(QString::fromLatin1(kNetConnectPluginId),
                                           kNetConnectInterfaceNo);
    if (!plugin)
        return nullptr;
    return qobject_cast<INetConnectSetting*>(plugin);
}

bool ConnectSettingDlg::GetDialupProfiles(QStringList* profiles)
{
    static const char* const kName = "GetDialupProfiles";
    qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), kSourcePath, kName);

    INetConnectSetting* settings = GetNetConnectSetting();
    if (!profiles || !settings) {
        qDebug("%s: %s: %s: No Memory allocated for Function Param",
               TraceTime::now().constData(), kSourcePath, kName);
        return false;
    }

    qDebug("%s: %s: %s: Querying for the dial up profiles",
           TraceTime::now().constData(), kSourcePath, kName);
    if (settings->GetProfileList(profiles) != 0) {
        qDebug("%s: %s: Failed to get the profiles from NetConnectSettingPlugin",
               kSourcePath, kName);
        return false;
    }

    qDebug("%s: %s: %s: Exit", TraceTime::now().constData(), kSourcePath, kName);
    return true;
}

bool ConnectSettingDlg::GetDefaultProfile(QString* profile)
{
    static const char* const kName = "GetDefaultProfile";
    qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), kSourcePath, kName);

    INetConnectSetting* settings = GetNetConnectSetting();
    if (!profile || !settings) {
        qDebug("%s: %s: %s: Memory not allocate for the Input Param",
               TraceTime::now().constData(), kSourcePath, kName);
        return false;
    }

    if (settings->GetDefaultProfile(profile) == 0) {
        qDebug("%s: %s: %s: Exit", TraceTime::now().constData(), kSourcePath, kName);
        return true;
    }
    qDebug("%s: %s: %s: Failed to Get the default profile from NetConnectSettingPlugin",
           TraceTime::now().constData(), kSourcePath, kName);
    return false;
}

int ConnectSettingDlg::SetDefaultProfile(QString profile)
{
    if (profile.isEmpty())
        return ERR_EMPTY_PROFILE_NAME;
    INetConnectSetting* settings = GetNetConnectSetting();
    if (!settings)
        return 0;
    return settings->SetDefaultProfile(profile);
}

void ConnectSettingDlg::updateComboBox()
{
    static const char* const kName = "updateComboBox";
    qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), kSourcePath, kName);

    if (!m_pComboBoxProfile) {
        qDebug("%s: %s: %s: Memory not allocated for widgets",
               TraceTime::now().constData(), kSourcePath, kName);
        return;
    }

    m_profileList.clear();
    m_pComboBoxProfile->clear();

    const bool defaultDelivered = GetDefaultProfile(&m_defaultProfile);
    if (!GetDialupProfiles(&m_profileList))
        qDebug("%s : %s Logic failed to return a profile list", kSourcePath, kName);
    else
        m_pComboBoxProfile->addItems(m_profileList);

    if (defaultDelivered && !m_defaultProfile.isEmpty()) {
        const int position = m_profileList.indexOf(m_defaultProfile);
        m_pComboBoxProfile->setCurrentIndex(position >= 0 ? position : 0);
    }

    qDebug("%s: %s: %s: Exit", TraceTime::now().constData(), kSourcePath, kName);
}

// ---- IP type

void ConnectSettingDlg::updateIpTypeComboBox()
{
    static const char* const kName = "updateIpTypeComboBox";
    qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), kSourcePath, kName);

    if (!m_pComboBoxIptype) {
        qDebug("%s: %s: %s: Memory not allocated for widgets",
               TraceTime::now().constData(), kSourcePath, kName);
        return;
    }

    m_pComboBoxIptype->clear();
    const QStringList entries = QStringList()
        << translate(QStringLiteral("IDS_SELECT_IPV4"))
        << translate(QStringLiteral("IDS_SELECT_IPV6"))
        << translate(QStringLiteral("IDS_SELECT_IPV4V6"));
    m_pComboBoxIptype->addItems(entries);

    const QString stored = CommonUtils::GetSettings(ipTypeGroup(), ipTypeKey());
    QString selectedKey = QStringLiteral("IDS_SELECT_IPV4");
    if (stored == QLatin1String("3"))
        selectedKey = QStringLiteral("IDS_SELECT_IPV4V6");
    else if (stored == QLatin1String("2"))
        selectedKey = QStringLiteral("IDS_SELECT_IPV6");

    const int position = entries.indexOf(translate(selectedKey));
    if (position >= 0)
        m_pComboBoxIptype->setCurrentIndex(position);

    qDebug("%s: %s: %s: Exit", TraceTime::now().constData(), kSourcePath, kName);
}

void ConnectSettingDlg::onRadioButtonRSSClicked()
{
    if (!m_pGroupBoxIptype || !m_pComboBoxIptype)
        return;
    int position = m_pComboBoxIptype->findData(translate(QStringLiteral("IDS_SELECT_IPV4")),
                                               Qt::DisplayRole,
                                               Qt::MatchExactly | Qt::MatchCaseSensitive);
    // After a language change the entries keep their old texts until the next refill, but
    // dial-up still connects with IPv4: its entry is always the first.
    if (position < 0 && m_pComboBoxIptype->count() > 0)
        position = kIpv4Index;
    if (position >= 0)
        m_pComboBoxIptype->setCurrentIndex(position);
    m_pComboBoxIptype->setEnabled(false);
}

void ConnectSettingDlg::onRadioButtonNDISClicked()
{
    if (m_pComboBoxIptype)
        m_pComboBoxIptype->setEnabled(true);
}

// ---- Saving and applying

bool ConnectSettingDlg::SaveConnectionSetting()
{
    static const char* const kName = "SaveConnectionSetting";
    qDebug("<=== %s : %s : %s : Enter ", TraceTime::now().constData(), kSourcePath, kName);

    m_bApplyOnShow = true;
    if (!m_pConnectMgrUILogic)
        return false;

    if (m_bNdisSupported) {
        if (!m_pRadioButtonRSS)
            return false;
        CommonUtils::SetSettings(connectGroup(), connectTypeKey(),
                                 m_pRadioButtonRSS->isChecked() ? QStringLiteral("RAS")
                                                                : QStringLiteral("NDIS"));
    }

    saveIpType();
    handOverDefaultProfile();

    if (m_pWidgetGeneralSetting)
        m_pWidgetGeneralSetting->setParent(nullptr);
    updateVisibilityFlag();

    qDebug("<=== %s : %s : %s : Leave ", TraceTime::now().constData(), kSourcePath, kName);
    return true;
}

// The value stored is decided by the card's dial type; only a card that offers every type lets
// the user choose.
void ConnectSettingDlg::saveIpType()
{
    static const char* const kName = "SaveConnectionSetting";
    switch (m_iDialType) {
    case ZOLT_DIALTYPE_ALL_TYPE: {
        if (!m_pComboBoxIptype)
            return;
        const int index = m_pComboBoxIptype->currentIndex();
        if (index == 1) {
            CommonUtils::SetSettings(ipTypeGroup(), ipTypeKey(), QStringLiteral("2"));
            qDebug("<=== %s : %s : %s :DataCard support ALL TYPE: %d ,and Set Dial_type in "
                   "UserData is  %d ",
                   TraceTime::now().constData(), kSourcePath, kName, 7, 2);
            return;
        }
        const int value = index == 2 ? 3 : 0;
        CommonUtils::SetSettings(ipTypeGroup(), ipTypeKey(), QString::number(value));
        qDebug("<=== %s : %s : %s :DataCard support ALL TYPE :%d ,and Set Dial_type in "
               "UserData is  %d ",
               TraceTime::now().constData(), kSourcePath, kName, 7, value);
        return;
    }
    case ZOLT_DIALTYPE_IPV6_ONLY:
        CommonUtils::SetSettings(ipTypeGroup(), ipTypeKey(), QStringLiteral("2"));
        qDebug("<=== %s : %s : %s :DataCard support IPV6-only: %d ,and Set Dial_type in "
               "UserData is  %d ",
               TraceTime::now().constData(), kSourcePath, kName, 2, 2);
        return;
    case ZOLT_DIALTYPE_IPV4V6_ONLY:
        CommonUtils::SetSettings(ipTypeGroup(), ipTypeKey(), QStringLiteral("3"));
        qDebug("<=== %s : %s : %s :DataCard support IPV4V6-only: %d ,and Set Dial_type in "
               "UserData is  %d ",
               TraceTime::now().constData(), kSourcePath, kName, 4, 3);
        return;
    case ZOLT_DIALTYPE_IPV4_ONLY:
        CommonUtils::SetSettings(ipTypeGroup(), ipTypeKey(), QStringLiteral("0"));
        qDebug("<=== %s : %s : %s :DataCard support IPV4-only: %d ,and Set Dial_type in "
               "UserData is  %d ",
               TraceTime::now().constData(), kSourcePath, kName, 1, 0);
        return;
    case kDialTypeUnknown:
        // None known, as after a failed query: a transient failure of the library must not
        // replace the user's stored choice.
        qWarning("<=== %s : %s : %s :DataCard dial type unknown: %d ,and IpType in UserData is "
                 "kept ",
                 TraceTime::now().constData(), kSourcePath, kName, kDialTypeUnknown);
        return;
    default:
        CommonUtils::SetSettings(ipTypeGroup(), ipTypeKey(), QStringLiteral("0"));
        qDebug("<=== %s : %s : %s :DataCard didn't support duiaip:  ,and Set default in "
               "UserData is  %d ",
               TraceTime::now().constData(), kSourcePath, kName, 0);
        return;
    }
}

void ConnectSettingDlg::handOverDefaultProfile()
{
    if (!m_pComboBoxProfile || m_pComboBoxProfile->count() == 0)
        return;
    const QString profile = m_pComboBoxProfile->currentText();
    if (profile.isEmpty())
        return;
    if (SetDefaultProfile(profile) != 0)
        return;

    IPluginContainer* container = Startup::GetPluginContainer();
    if (!container)
        return;
    QObject* plugin = container->GetPlugin(QString::fromLatin1(kNotifyPluginId), kNotifyInterfaceNo);
    m_pNotifyService = plugin ? qobject_cast<INotifyService*>(plugin) : nullptr;
    if (m_pNotifyService)
        m_pNotifyService->SendNotify(QString::fromLatin1(kDialupPluginId), NTF_PROFILES_UPDATED,
                                     nullptr, nullptr);
}

bool ConnectSettingDlg::applyConnectionSetting()
{
    static const char* const kName = "applyConnectionSetting";

    // The radio buttons follow the store only while the card offers both connection types.
    if (!m_bNdisSupported && askDialMode(kName) == ZOLT_DIALMODE_RAS_NDIS)
        m_bNdisSupported = true;

    if (m_bNdisSupported) {
        const QString stored = CommonUtils::GetSettings(connectGroup(), connectTypeKey());
        if (!m_pRadioButtonRSS || !m_pRadioButtonNDIS)
            return false;
        checkConnectType(stored);
        if (IDialupUIService* dialup = GetDialUpPlugin())
            setChoicesLocked(dialup->IsConnectionActive(QString()));
    }

    if (m_pComboBoxIptype)
        updateIpTypeComboBox();
    if (m_pComboBoxProfile)
        updateComboBox();
    return true;
}

// Stored "RAS" chooses dial-up; any other value, and none, chooses NDIS. Checking a button does
// not emit its clicked() signal, so the slot that governs the IP type is called here.
void ConnectSettingDlg::checkConnectType(const QString& stored)
{
    if (!m_pRadioButtonRSS || !m_pRadioButtonNDIS)
        return;
    if (stored == QLatin1String("RAS")) {
        m_pRadioButtonRSS->setChecked(true);
        onRadioButtonRSSClicked();
    } else {
        m_pRadioButtonNDIS->setChecked(true);
        onRadioButtonNDISClicked();
    }
}
