// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "LikePage.h"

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

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QThread>
#include <QWidget>
#include <QtDebug>

#include <atomic>
#include <mutex>

namespace {

// The trace lines name the module's source files, as the module's own lines do.
const char* const kPage = "../../src/ConnectMgrUIPlugin/ConnectSettingDlg.cpp";
const char* const kLogic = "../../src/ConnectMgrUIPlugin/ConnectMgrUILogic.cpp";
const char* const kService = "../../src/ConnectMgrUIPlugin/ConnectMgrUIService.cpp";
const char* const kPlugin = "../../src/ConnectMgrUIPlugin/ConnectMgrUIPlugin.cpp";

// Each id goes with the interface number below it in a GetPlugin() call. The dial-up id is also
// the receiver named in the notification after a save.
const char* const kDialupId = "92804312-432E-401F-96BB-1C20D852815D";
const int kDialupInterface = 0x4011;
const char* const kNetConnectId = "84CC0B43-5AEB-4de3-9FA1-98B97D73E13E";
const int kNetConnectInterface = 0x7011;
const char* const kNotifyId = "C986A689-A5F6-4215-84BD-39BA626F1F57";
const int kNotifyInterface = 0x2011;

// Guards g_page between the thread that owns the page and the thread that delivers device events.
std::mutex g_pageMutex;
LikePage* g_page = nullptr;
// Read by the callback on the library's thread.
std::atomic<bool> g_pageTraced(false);

QString translated(const char* key)
{
    return Change::tr(QString::fromLatin1(key), QStringLiteral("ConnectMgrUIPlugin"));
}

} // namespace

LikePage::LikePage(Traces traces, QComboBox::SizeAdjustPolicy profilePolicy)
    : BarePage(profilePolicy)
    , m_traced(traces == Traced)
{
    std::lock_guard<std::mutex> lock(g_pageMutex);
    // The page built last receives the device events; an earlier one is replaced here.
    g_page = this;
    g_pageTraced = m_traced;
}

LikePage::~LikePage()
{
    // Skipped when shutDown() has already withdrawn the callback.
    if (m_registered) {
        ZOLT_DevSrv_UnRegisterDevInitEventCallback(&LikePage::onDeviceEvent);
    }
    // Waits for a callback that is still inside onDeviceEvent(), so the page's members and base
    // class are not destroyed while it uses them.
    std::lock_guard<std::mutex> lock(g_pageMutex);
    // A newer page may have taken the pointer over, and it must then keep it.
    if (g_page == this) {
        g_page = nullptr;
    }
}

bool LikePage::init()
{
    if (m_traced) {
        qDebug("<=== %s : %s : %s : Enter ", TraceTime::now().constData(), kService, "Init");
    }
    // A substring test that is case-sensitive: "true" anywhere in the value loads the page, while
    // "True" does not.
    const bool load =
        CommonUtils::GetSettings(QStringLiteral("ConnectionSetting"), QStringLiteral("load"))
            .contains(QLatin1String("true"));
    if (m_traced && load) {
        qDebug("<=== %s : %s : %s : Loaded the ConnectMgrPlugin  ", TraceTime::now().constData(),
               kService, "Init");
        qDebug("<=== %s : %s : %s : Leave ", TraceTime::now().constData(), kService, "Init");
    }
    return load;
}

void LikePage::shutDown()
{
    if (m_traced) {
        qDebug("%s: %s called", kPlugin, "UnSDKRegisterEvent");
        qDebug("%s: %s called", kService, "unSDKRegisterEvent");
        qDebug("%s: %s called", kPage, "unSDKRegisterEvent");
    }
    if (m_registered) {
        ZOLT_DevSrv_UnRegisterDevInitEventCallback(&LikePage::onDeviceEvent);
        // Keeps the destructor from withdrawing the callback a second time.
        m_registered = false;
    }
    if (m_traced) {
        qDebug("%s: %s exit", kPage, "unSDKRegisterEvent");
        qDebug("%s: %s exit", kService, "unSDKRegisterEvent");
        qDebug("%s: %s exit", kPlugin, "UnSDKRegisterEvent");
    }
}

void LikePage::showPage(QWidget* parent, const QRect& rect)
{
    if (m_traced) {
        qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), kService, "ShowSettingDialog");
        qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), kPage,
               "ShowConnectionSettingDialog");
    }
    if (!m_registered) {
        // The library reports success as 0; after any other result the page counts as not
        // registered and nothing is withdrawn later.
        m_registered = ZOLT_DevSrv_RegisterDevInitEventCallback(&LikePage::onDeviceEvent) == 0;
        // The order of these two connections matters, since slots run in the order they were
        // connected: updateConnectType() sets m_ndis, which apply() then reads. The signal is
        // emitted on the library's thread, so the automatic connection queues both slots to the
        // page's own thread.
        connect(this, &LikePage::deviceChange, this, &LikePage::updateConnectType);
        connect(this, &LikePage::deviceChange, this, &LikePage::apply);
    }
    show(parent, rect);
}

bool LikePage::onDeviceEvent(int event)
{
    // Read once, so that the first and last trace lines of a call agree. The atomic lets this
    // happen before the lock is taken.
    const bool traced = g_pageTraced;
    if (traced) {
        qDebug("%s: %s: %s:  Entered", TraceTime::now().constData(), kPage, "OnDevChangeEvent");
    }
    // Held until the return, emit included, so the page cannot go away between the check and the
    // signal. With queued slots the lock covers only the posting, not the refresh itself.
    std::lock_guard<std::mutex> lock(g_pageMutex);
    // An event for a hidden page is dropped, not kept for the next show.
    if (!g_page || !g_page->topWidget() || !g_page->topWidget()->isVisible()) {
        return false;
    }
    // Just these two codes cause a refresh; for others the callback returns false and emits
    // nothing.
    if (event != ZOLT_EVENT_DEV_CHANGE_6011 && event != ZOLT_EVENT_DEV_CHANGE_6016) {
        return false;
    }
    emit g_page->deviceChange();
    if (traced) {
        qDebug("%s: %s: %s:  Exit", TraceTime::now().constData(), kPage, "OnDevChangeEvent");
    }
    return true;
}

// ---- Device queries

bool LikePage::deviceAvailable()
{
    static const char* const name = "IsDeviceAvailable";
    if (m_traced) {
        qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), kLogic, name);
        qDebug("========> %s: %s: %s: ZOLT_DevSrv_GetDevStatus called",
               TraceTime::now().constData(), kLogic, name);
    }
    int32_t status = 0;
    // Both the call and the status must be right. A failed call counts as no device, whatever it
    // left in status.
    const bool available = ZOLT_DevSrv_GetDevStatus(&status) == 0 && status == DEVICE_STATUS_AVAILABLE;
    if (m_traced) {
        qDebug("<======== %s: %s: %s: ZOLT_DevSrv_GetDevStatus Success",
               TraceTime::now().constData(), kLogic, name);
        qDebug("<======== %s: %s: %s: DEVICE_STATUS_AVAILABLE == enStatusDev",
               TraceTime::now().constData(), kLogic, name);
        qDebug("%s: %s: %s: Exit", TraceTime::now().constData(), kLogic, name);
    }
    return available;
}

int LikePage::dialMode()
{
    static const char* const name = "GetSupportDialMode";
    if (m_traced) {
        qDebug("%s : %s: %s:ZOLT_NetConnectSrv_DSGetDialMode() calling ",
               TraceTime::now().constData(), kLogic, name);
    }
    _ZOLT_EN_DIALMODE mode = static_cast<_ZOLT_EN_DIALMODE>(0);
    // A failed query gives 0, the same value updateConnectType() uses when no device is available,
    // so callers need no separate error path. The line with the returned mode is then not traced.
    if (ZOLT_NetConnectSrv_DSGetDialMode(&mode) != 0) {
        return 0;
    }
    if (m_traced) {
        qDebug("%s : %s: %s:ZOLT_NetConnectSrv_DSGetDialMode() Return %d",
               TraceTime::now().constData(), kLogic, name, static_cast<int32_t>(mode));
    }
    return static_cast<int32_t>(mode);
}

void LikePage::updateConnectType()
{
    static const char* const name = "updateConnectTypeSettings";
    if (m_traced) {
        qDebug("<=== %s : %s : %s : Enter ", TraceTime::now().constData(), kPage, name);
    }
    // The mode is asked for only when the device is available; otherwise it is 0 without a call to
    // the library.
    const int mode = deviceAvailable() ? dialMode() : 0;
    // Kept in a member because apply() and save() depend on it: both leave the connection type
    // alone unless the mode is RAS_NDIS.
    m_ndis = mode == ZOLT_DIALMODE_RAS_NDIS;
    m_pGroupBoxConnectType->setVisible(m_ndis);

    if (m_traced) {
        qDebug("========> %s : %s : %s : ZOLT_NetConnectSrv_DSGetDialType called",
               TraceTime::now().constData(), kPage, name);
    }
    // Set before the call and again after a failure, so neither an earlier card's type nor a
    // half-written result survives. The value is used again by saveIpType().
    m_dialType = -1;
    if (ZOLT_NetConnectSrv_DSGetDialType(&m_dialType) != 0) {
        m_dialType = -1;
    }
    if (m_traced) {
        qDebug("<======== %s : %s : %s : ZOLT_NetConnectSrv_DSGetDialType returned Success and "
               "the Dial_type is %d ",
               TraceTime::now().constData(), kPage, name, m_dialType);
    }
    // The IP type can be chosen only on a card that offers all types and has a dial mode. With no
    // device, mode is 0 and the group stays hidden even if the type query reports all types.
    m_pGroupBoxIptype->setVisible(m_dialType == ZOLT_DIALTYPE_ALL_TYPE && mode != 0);
    m_pWidgetGeneralSetting->move(m_rect.topLeft());
}

// ---- Plug-in look-ups

IDialupUIService* LikePage::dialup()
{
    // Looked up anew on each call and not stored. The result is null when the container or the
    // plug-in is missing, or when the object does not implement the interface, so callers have to
    // check it.
    IPluginContainer* container = Startup::GetPluginContainer();
    QObject* plugin =
        container ? container->GetPlugin(QString::fromLatin1(kDialupId), kDialupInterface) : nullptr;
    return plugin ? qobject_cast<IDialupUIService*>(plugin) : nullptr;
}

INetConnectSetting* LikePage::netConnect()
{
    IPluginContainer* container = Startup::GetPluginContainer();
    // A missing container and a missing plug-in both end as null, which defaultProfile() and
    // profileList() turn into false.
    if (!container) {
        return nullptr;
    }
    if (m_traced) {
        qDebug("%s: %s: %s:Get plugin container succsess", TraceTime::now().constData(), kPage,
               "GetNetConnectSetting");
    }
    QObject* plugin = container->GetPlugin(QString::fromLatin1(kNetConnectId), kNetConnectInterface);
    return plugin ? qobject_cast<INetConnectSetting*>(plugin) : nullptr;
}

// ---- Applying the store

void LikePage::setLockState()
{
    IDialupUIService* service = dialup();
    // With no dial-up service the page counts as unlocked. This asks for an active dial-up,
    // whereas apply() asks the same service for an active connection.
    const bool locked = service && service->IsDialupActive();
    m_pRadioButtonRSS->setEnabled(!locked);
    m_pRadioButtonNDIS->setEnabled(!locked);
    // The IP type needs two conditions: not locked, and the RSS button not checked. The other
    // controls depend on the lock alone.
    m_pComboBoxIptype->setEnabled(!locked && !m_pRadioButtonRSS->isChecked());
    m_pComboBoxProfile->setEnabled(!locked);
}

void LikePage::apply()
{
    // With any other mode the radio buttons and the enabled states stay as they are, and just the
    // two combo boxes are refilled.
    if (m_ndis) {
        // True for exactly "RAS"; any other stored text selects the other type. This has to come
        // before the enabling below, which reads the RSS button.
        setConnectType(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type"))
                       == QLatin1String("RAS"));
        IDialupUIService* service = dialup();
        const bool locked = service && service->IsConnectionActive(QString());
        m_pRadioButtonRSS->setEnabled(!locked);
        m_pRadioButtonNDIS->setEnabled(!locked);
        m_pComboBoxIptype->setEnabled(!locked && !m_pRadioButtonRSS->isChecked());
        m_pComboBoxProfile->setEnabled(!locked);
    }
    fillIpTypesFromStore();
    updateProfiles();
    // Counted last, when both combo boxes have been filled.
    ++m_applied;
}

void LikePage::fillIpTypesFromStore()
{
    static const char* const name = "updateIpTypeComboBox";
    if (m_traced) {
        qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), kPage, name);
    }
    // Emptied first, because this runs again on each device event and the entries would otherwise
    // pile up.
    m_pComboBoxIptype->clear();
    // The order is fixed: positions 0, 1 and 2 are what the index below and saveIpType() count on.
    const QStringList entries = QStringList()
        << translated("IDS_SELECT_IPV4") << translated("IDS_SELECT_IPV6")
        << translated("IDS_SELECT_IPV4V6");
    m_pComboBoxIptype->addItems(entries);
    const QString stored =
        CommonUtils::GetSettings(QStringLiteral("connectionsetting"), QStringLiteral("IpType"));
    // Stored "3" selects position 2 and "2" position 1; anything else falls back to position 0. It
    // is the reverse of saveIpType(): position 2 is saved as 3 and comes back as position 2.
    const int index = stored == QLatin1String("3") ? 2 : stored == QLatin1String("2") ? 1 : 0;
    m_pComboBoxIptype->setCurrentIndex(index);
    if (m_traced) {
        qDebug("%s: %s: %s: Exit", TraceTime::now().constData(), kPage, name);
    }
}

bool LikePage::defaultProfile(QString* profile)
{
    static const char* const name = "GetDefaultProfile";
    if (m_traced) {
        qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), kPage, name);
    }
    INetConnectSetting* settings = netConnect();
    // False covers both a missing sibling and a call that returned an error, so the caller must
    // not use the string in either case.
    if (!settings || settings->GetDefaultProfile(profile) != 0) {
        return false;
    }
    if (m_traced) {
        qDebug("%s: %s: %s: Exit", TraceTime::now().constData(), kPage, name);
    }
    return true;
}

bool LikePage::profileList(QStringList* profiles)
{
    static const char* const name = "GetDialupProfiles";
    if (m_traced) {
        qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), kPage, name);
    }
    INetConnectSetting* settings = netConnect();
    if (!settings) {
        return false;
    }
    if (m_traced) {
        qDebug("%s: %s: %s: Querying for the dial up profiles", TraceTime::now().constData(),
               kPage, name);
    }
    // The sibling fills the caller's list; a result other than 0 makes the caller leave the combo
    // box without entries.
    if (settings->GetProfileList(profiles) != 0) {
        return false;
    }
    if (m_traced) {
        qDebug("%s: %s: %s: Exit", TraceTime::now().constData(), kPage, name);
    }
    return true;
}

void LikePage::updateProfiles()
{
    static const char* const name = "updateComboBox";
    if (m_traced) {
        qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), kPage, name);
    }
    // List and combo box are emptied before the queries, so a failed profile query shows an empty
    // box and not the profiles of the last refresh.
    m_profiles.clear();
    m_pComboBoxProfile->clear();
    // The result is kept until the list is filled, since the default can be selected only once its
    // entry exists. After a failure m_defaultProfile may hold an older name, which is why the flag
    // is tested below.
    const bool haveDefault = defaultProfile(&m_defaultProfile);
    if (profileList(&m_profiles)) {
        m_pComboBoxProfile->addItems(m_profiles);
    }
    if (haveDefault && !m_defaultProfile.isEmpty()) {
        // With profiles A, B, C and default B the index is 1. A default that is not in the list
        // gives -1, and the first entry is chosen instead.
        const int index = m_profiles.indexOf(m_defaultProfile);
        m_pComboBoxProfile->setCurrentIndex(index < 0 ? 0 : index);
    }
    if (m_traced) {
        qDebug("%s: %s: %s: Exit", TraceTime::now().constData(), kPage, name);
    }
}

// ---- Saving

void LikePage::save()
{
    static const char* const name = "SaveConnectionSetting";
    if (m_traced) {
        qDebug("<=== %s : %s : %s : Enter ", TraceTime::now().constData(), kPage, name);
    }
    // Outside RAS_NDIS mode the buttons offer no choice, so the stored connection type is left
    // untouched.
    if (m_ndis) {
        CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                                 m_pRadioButtonRSS->isChecked() ? QStringLiteral("RAS")
                                                                : QStringLiteral("NDIS"));
    }
    saveIpType();
    handOverDefaultProfile();
    // Comes after the steps that read the radio buttons and combo boxes.
    detach();
    if (m_traced) {
        qDebug("<=== %s : %s : %s : Leave ", TraceTime::now().constData(), kPage, name);
    }
}

// The cases the benchmarks reach: a card that offers every IP type, or one type only.
void LikePage::saveIpType()
{
    static const char* const name = "SaveConnectionSetting";
    // Stays 0 for a type that matches none of the branches, including the -1 of a failed query.
    int value = 0;
    if (m_dialType == ZOLT_DIALTYPE_ALL_TYPE) {
        const int index = m_pComboBoxIptype->currentIndex();
        // Positions 0, 1, 2 become 0, 2, 3. No selection, index -1, is saved as 0 too.
        value = index == 1 ? 2 : index == 2 ? 3 : 0;
    } else if (m_dialType == ZOLT_DIALTYPE_IPV6_ONLY) {
        value = 2;
    } else if (m_dialType == ZOLT_DIALTYPE_IPV4V6_ONLY) {
        value = 3;
    }
    // Written as decimal text, the form fillIpTypesFromStore() compares with.
    CommonUtils::SetSettings(QStringLiteral("connectionsetting"), QStringLiteral("IpType"),
                             QString::number(value));
    if (m_traced) {
        qDebug("<=== %s : %s : %s :DataCard support ALL TYPE: %d ,and Set Dial_type in "
               "UserData is  %d ",
               TraceTime::now().constData(), kPage, name, m_dialType, value);
    }
}

void LikePage::handOverDefaultProfile()
{
    const QString profile = m_pComboBoxProfile->currentText();
    // An empty selection skips the look-up altogether, so the sibling's default is never replaced
    // by an empty name.
    INetConnectSetting* settings = profile.isEmpty() ? nullptr : netConnect();
    // The notification below is sent only after the sibling has accepted the new default.
    if (!settings || settings->SetDefaultProfile(profile) != 0) {
        return;
    }
    IPluginContainer* container = Startup::GetPluginContainer();
    QObject* plugin =
        container ? container->GetPlugin(QString::fromLatin1(kNotifyId), kNotifyInterface) : nullptr;
    INotifyService* notify = plugin ? qobject_cast<INotifyService*>(plugin) : nullptr;
    if (notify) {
        // Addressed to the dial-up plug-in, with no data attached.
        notify->SendNotify(QString::fromLatin1(kDialupId), NTF_PROFILES_UPDATED, nullptr, nullptr);
    }
}
