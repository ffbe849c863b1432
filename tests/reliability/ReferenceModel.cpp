// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ReferenceModel.h"

#include "Change.h"
#include "DevSrvSim.h"
#include "NotifyCodes.h"
#include "SiblingSet.h"

namespace {

// Predicts what the module must answer, store and show, so that the real one can be compared with
// it. Host calls, clicks and device events change a few existence flags, the key/value store and a
// Page whose view is the expected snapshot. Faults, sibling presence and simulator values are
// inputs, looked at when a call needs them. The settings calls return false, or an empty name,
// until init has created the page, and destroy takes it away again but keeps the store. The first
// show creates widgets and logic, which save and the device events then depend on.
const int TopHeight = 210;

QString tr(const char* key)
{
    return Change::tr(QLatin1String(key), QStringLiteral("ConnectMgrUIPlugin"));
}

QStringList pageTexts()
{
    return QStringList() << tr("IDS_CONNECT_TYPE_GROUP") << tr("IDS_CONNECT_TYPE_CHECK_RSA")
                         << tr("IDS_CONNECT_TYPE_CHECK_NDIS") << tr("IDS_CONNECT_DIALTYPE")
                         << tr("IDS_CONNECT_LABEL_IPTYPE") << tr("IDS_CONNECT_DEFAULTPROFILE")
                         << tr("IDS_CONNECT_LABEL_PROFILE");
}

} // namespace

ReferenceModel::ReferenceModel(const NetConnectSettingSim* netConnect)
    : m_netConnect(netConnect)
{
    for (HostEnvironment::Presence& p : presence)
        p = HostEnvironment::Present;
}

// ---- host calls ---------------------------------------------------------------------------

bool ReferenceModel::init()
{
    // The service counts as existing even when the load check below fails and no page is made.
    m_serviceExists = true;
    if (!storedValue(QStringLiteral("ConnectionSetting"), QStringLiteral("load"))
             .contains(QLatin1String("true")))
        return false;
    // A second init keeps the existing page, with its widgets and the user's unsaved choices.
    if (!m_pageExists) {
        m_pageExists = true;
        m_page = Page();
    }
    return true;
}

bool ReferenceModel::queryInterface(int number)
{
    if (number != 0x1002)
        return false;
    m_serviceExists = true;
    m_pluginHasService = true;
    m_hostHasSettingUI = true;
    return true;
}

int ReferenceModel::notify(int code)
{
    // The two early results differ: -1 when queryInterface has not given the plug-in its service,
    // 0 when the service is there but has no page.
    if (!m_pluginHasService)
        return -1;
    if (!m_pageExists)
        return 0;
    // Refilling the profile list selects the default profile again, so a choice the user has not
    // saved is lost here.
    if (code == NTF_PROFILES_UPDATED)
        updateComboBox();
    else if (code == NTF_CONNECTION_STATE_CHANGED)
        updateLockState();
    else if (code == NTF_LANGUAGE_CHANGED && m_page.widgets)
        m_page.view.texts = pageTexts();
    return 0;
}

void ReferenceModel::unSDKRegisterEvent()
{
    m_serviceExists = true;
    // The logic flag stays set, so a later show does not register the callback again; that takes a
    // new page.
    if (m_pageExists)
        m_page.registered = false;
}

void ReferenceModel::destroy()
{
    m_serviceExists = false;
    m_pluginHasService = false;
    m_hostHasSettingUI = false;
    m_pageExists = false;
    m_page = Page();
}

bool ReferenceModel::saveSetting()
{
    if (!m_pageExists)
        return false;
    Page& p = m_page;
    // Set before the early returns below, so the next show reloads from the store even if this
    // save wrote nothing.
    p.applyOnShow = true;
    if (!p.logic)
        return true;
    // When NDIS is supported but the widgets went with their container, there is no radio button
    // to read, and the save ends before it touches the IP type.
    if (p.ndisSupported) {
        if (!p.widgets)
            return true;
        setStore(QStringLiteral("Connect"), QStringLiteral("type"),
                 p.view.rasChecked ? QStringLiteral("RAS") : QStringLiteral("NDIS"));
    }
    const QString group = QStringLiteral("connectionsetting");
    const QString key = QStringLiteral("IpType");
    if (p.dialType == -1) {
        // Unknown: the stored choice stays.
    } else if (p.dialType == 7) {
        // The index is mapped to a stored code: 1 gives "2", 2 gives "3", and 0 or no selection
        // gives "0". updateIpTypeComboBox maps the codes back.
        if (p.widgets)
            setStore(group, key, p.view.ipIndex == 1   ? QStringLiteral("2")
                                 : p.view.ipIndex == 2 ? QStringLiteral("3")
                                                       : QStringLiteral("0"));
    } else {
        // For a fixed dial type the card decides, not the combo box, so this is written even
        // without widgets.
        setStore(group, key, p.dialType == 2   ? QStringLiteral("2")
                             : p.dialType == 4 ? QStringLiteral("3")
                                               : QStringLiteral("0"));
    }
    const int index = p.view.profileIndex;
    if (p.widgets && index >= 0 && index < p.view.profileEntries.size()) {
        const QString name = p.view.profileEntries.at(index);
        // setDefaultProfile also returns 0 when its sibling is unavailable, so a notification can
        // be expected although no default was set.
        if (!name.isEmpty() && setDefaultProfile(name) == 0 && containerAvailable
            && available(HostEnvironment::NotifyService))
            ++notificationsSent;
    }
    // The page leaves the container on save, so deleting the container afterwards does not destroy
    // its widgets.
    if (p.widgets) {
        p.view.inContainer = false;
        p.view.hidden = true;
    }
    return true;
}

bool ReferenceModel::cancelSetting()
{
    if (!m_pageExists)
        return false;
    m_page.applyOnShow = true;
    if (m_page.widgets) {
        m_page.view.inContainer = false;
        m_page.view.hidden = true;
    }
    return true;
}

bool ReferenceModel::showSettingDialog(const QRect& rect)
{
    if (!m_pageExists)
        return false;
    Page& p = m_page;
    p.rect = rect;
    if (!p.widgets)
        buildWidgets();
    // Registration is tried once, at the first show of a page. If the fault is on then, later
    // shows do not try again, even with the fault gone.
    if (!p.logic) {
        p.logic = true;
        p.registered = !faults.registerCallback;
    }
    p.view.inContainer = true;
    p.view.hidden = true;
    updateConnectTypeSettings();
    // Showing again without a save or cancel in between skips this, which keeps the user's unsaved
    // choices.
    if (p.applyOnShow)
        applyConnectionSetting();
    // Covers a page shown again after the card has started to support NDIS: nothing was reapplied
    // above, so neither button would be checked.
    if (p.widgets && !p.view.connectGroupHidden && !p.view.rasChecked && !p.view.ndisChecked)
        checkStoredConnectType();
    p.view.hidden = false;
    p.applyOnShow = false;
    // Comes last because applyConnectionSetting may have locked the page by connectionActive; the
    // final state after a show follows dialupActive.
    updateLockState();
    return true;
}

QString ReferenceModel::getSettingName() const
{
    return m_pageExists ? tr("IDS_SETTING_NAME") : QStringLiteral("");
}

bool ReferenceModel::closeSettingDialog()
{
    if (!m_pageExists)
        return false;
    // Closing only hides the page. It stays in the container and applyOnShow is untouched, so
    // deleting the container now does take the widgets.
    if (m_page.widgets)
        m_page.view.hidden = true;
    return true;
}

void ReferenceModel::containerDeleted()
{
    if (!m_pageExists || !m_page.widgets || !m_page.view.inContainer)
        return;
    // The widgets went with the container; the page builds new ones at its next show and, as
    // they are new, sets them from the store.
    m_page.widgets = false;
    m_page.view = PageSnapshot();
    m_page.applyOnShow = true;
}

int ReferenceModel::deviceEvent(int code)
{
    if (!m_pageExists || !m_page.registered)
        return 0;
    // A hidden page declines the event, but a page whose widgets are gone still handles it.
    if (m_page.widgets && m_page.view.hidden)
        return 0;
    bool emitted = false;
    // Event 6014 is answered with 1 even if the device is not available; only the refresh is left
    // out then.
    if (code == 6014)
        emitted = !faults.devStatus && DevSrvSim::devStatus() == 3;
    else if (code == 6016 || code == 6011)
        emitted = true;
    else
        return 0;
    if (emitted) {
        updateConnectTypeSettings();
        applyConnectionSetting();
    }
    return 1;
}

// ---- the user ------------------------------------------------------------------------------

void ReferenceModel::clickRas()
{
    m_page.view.rasChecked = true;
    m_page.view.ndisChecked = false;
    rasClicked();
}

void ReferenceModel::clickNdis()
{
    m_page.view.rasChecked = false;
    m_page.view.ndisChecked = true;
    ndisClicked();
}

void ReferenceModel::chooseIpType(int index)
{
    m_page.view.ipIndex = index;
}

void ReferenceModel::chooseProfile(int index)
{
    m_page.view.profileIndex = index;
}

// ---- state ---------------------------------------------------------------------------------

bool ReferenceModel::hostHasSettingUI() const
{
    return m_hostHasSettingUI;
}

bool ReferenceModel::pageExists() const
{
    return m_pageExists;
}

bool ReferenceModel::callbackRegistered() const
{
    return m_pageExists && m_page.registered;
}

PageSnapshot ReferenceModel::expectedPage() const
{
    return m_pageExists && m_page.widgets ? m_page.view : PageSnapshot();
}

QString ReferenceModel::storedValue(const QString& group, const QString& key) const
{
    // Keys are case-sensitive, so "ConnectionSetting" and "connectionsetting" are separate groups.
    // An absent key gives an empty string.
    return store.value(group + QLatin1Char('/') + key);
}

QString ReferenceModel::describe() const
{
    return QStringLiteral("service=%1 pluginField=%2 hostHandle=%3 page=%4 widgets=%5 logic=%6 "
                          "registered=%7 applyOnShow=%8 ndis=%9 dialType=%10 | %11")
        .arg(m_serviceExists).arg(m_pluginHasService).arg(m_hostHasSettingUI)
        .arg(m_pageExists).arg(m_page.widgets).arg(m_page.logic).arg(m_page.registered)
        .arg(m_page.applyOnShow).arg(m_page.ndisSupported).arg(m_page.dialType)
        .arg(expectedPage().describe());
}

// ---- the page ------------------------------------------------------------------------------

bool ReferenceModel::available(HostEnvironment::Sibling sibling) const
{
    return containerAvailable && presence[sibling] == HostEnvironment::Present;
}

bool ReferenceModel::deviceAvailable() const
{
    return !faults.devStatus && DevSrvSim::devStatus() == 3;
}

void ReferenceModel::buildWidgets()
{
    Page& p = m_page;
    p.widgets = true;
    p.view = PageSnapshot();
    p.view.exists = true;
    // Only the width comes from the host: a 400x300 rectangle gives a 400x210 page. The size is
    // set when widgets are built, so a later show with another rectangle moves the page but does
    // not resize it.
    p.view.size = QSize(p.rect.width(), TopHeight);
    p.view.texts = pageTexts();
}

void ReferenceModel::updateConnectTypeSettings()
{
    Page& p = m_page;
    p.ndisSupported = false;
    p.dialType = -1;
    // Mode 0 stands when the mode cannot be read, and then both the connection-type and the
    // IP-type group are hidden.
    int mode = 0;
    if (p.logic && deviceAvailable() && !faults.dialMode)
        mode = DevSrvSim::dialMode();
    p.ndisSupported = mode == 2;
    if (p.widgets)
        p.view.connectGroupHidden = !p.ndisSupported;
    // Unlike the mode, the dial type is read without asking whether the device is available.
    p.dialType = faults.dialType ? -1 : DevSrvSim::dialType();
    if (p.widgets) {
        p.view.ipGroupHidden = !(p.dialType == 7 && (mode == 1 || mode == 2));
        p.view.pos = p.rect.topLeft();
    }
}

void ReferenceModel::updateLockState()
{
    // If the dial-up sibling is unavailable, the enabled states stay as they were, not unlocked.
    if (!available(HostEnvironment::Dialup) || !m_page.widgets)
        return;
    lock(dialupActive);
}

void ReferenceModel::lock(bool locked)
{
    PageSnapshot& v = m_page.view;
    v.rasEnabled = !locked;
    v.ndisEnabled = !locked;
    // Unlocking does not enable the IP-type combo while RAS is checked, which keeps the rule set
    // by rasClicked.
    v.ipComboEnabled = !locked && !v.rasChecked;
    v.profileComboEnabled = !locked;
}

bool ReferenceModel::applyConnectionSetting()
{
    Page& p = m_page;
    bool radios = p.ndisSupported;
    if (!p.ndisSupported && p.logic && deviceAvailable() && !faults.dialMode
        && DevSrvSim::dialMode() == 2) {
        p.ndisSupported = true;
        radios = true;
    }
    if (radios) {
        if (!p.widgets)
            return false;
        checkStoredConnectType();
        if (available(HostEnvironment::Dialup))
            lock(connectionActive);
    }
    if (p.widgets) {
        // Runs after the radio buttons are set, so the stored IP type replaces the IPv4 choice
        // made by rasClicked. With RAS and "3" stored, the combo ends at index 2.
        updateIpTypeComboBox();
        updateComboBox();
    }
    return true;
}

void ReferenceModel::checkStoredConnectType()
{
    // Any value other than "RAS", an empty one included, selects NDIS.
    if (storedValue(QStringLiteral("Connect"), QStringLiteral("type")) == QLatin1String("RAS"))
        clickRas();
    else
        clickNdis();
}

void ReferenceModel::updateIpTypeComboBox()
{
    PageSnapshot& v = m_page.view;
    v.ipEntries = QStringList() << tr("IDS_SELECT_IPV4") << tr("IDS_SELECT_IPV6")
                                << tr("IDS_SELECT_IPV4V6");
    v.ipIndex = 0;
    const QString stored =
        storedValue(QStringLiteral("connectionsetting"), QStringLiteral("IpType"));
    const char* key = stored == QLatin1String("3")   ? "IDS_SELECT_IPV4V6"
                      : stored == QLatin1String("2") ? "IDS_SELECT_IPV6"
                                                     : "IDS_SELECT_IPV4";
    const int found = v.ipEntries.indexOf(tr(key));
    if (found >= 0)
        v.ipIndex = found;
}

void ReferenceModel::updateComboBox()
{
    Page& p = m_page;
    if (!p.widgets)
        return;
    p.profileList.clear();
    p.view.profileEntries.clear();
    p.view.profileIndex = -1;
    const bool net = available(HostEnvironment::NetConnect);
    const bool gotDefault = net && !faults.getDefault;
    if (gotDefault)
        p.defaultProfile = m_netConnect->defaultName();
    if (net && !faults.profileList) {
        p.profileList = m_netConnect->profiles();
        p.view.profileEntries = p.profileList;
        if (!p.profileList.isEmpty())
            p.view.profileIndex = 0;
    }
    // With profiles A, B, C and default C the index is 2; a default that is not in the list gives
    // 0. An empty list keeps -1.
    if (gotDefault && !p.defaultProfile.isEmpty()) {
        const int found = p.profileList.indexOf(p.defaultProfile);
        if (!p.view.profileEntries.isEmpty())
            p.view.profileIndex = found >= 0 ? found : 0;
    }
}

void ReferenceModel::rasClicked()
{
    PageSnapshot& v = m_page.view;
    if (!m_page.widgets)
        return;
    int found = v.ipEntries.indexOf(tr("IDS_SELECT_IPV4"));
    // Entries in an older language: IPv4 by its place.
    if (found < 0 && !v.ipEntries.isEmpty())
        found = 0;
    if (found >= 0)
        v.ipIndex = found;
    v.ipComboEnabled = false;
}

void ReferenceModel::ndisClicked()
{
    if (m_page.widgets)
        m_page.view.ipComboEnabled = true;
}

int ReferenceModel::setDefaultProfile(const QString& name)
{
    if (!available(HostEnvironment::NetConnect))
        return 0;
    // The attempt is recorded before the fault is considered, so a failing call is still expected
    // to reach the simulator.
    defaultsSet << name;
    return faults.setDefault ? 1 : 0;
}

void ReferenceModel::setStore(const QString& group, const QString& key, const QString& value)
{
    store.insert(group + QLatin1Char('/') + key, value);
}
