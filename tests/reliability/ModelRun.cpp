// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ModelRun.h"

#include "CommonUtils.h"
#include "DevSrvSim.h"
#include "HostDriver.h"
#include "HostPlatform.h"
#include "ISettingUIPlugin.h"
#include "IUIPlugin.h"
#include "INotify.h"
#include "SiblingSet.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <QWidget>

namespace {

// Drives a loaded module and a reference model through the same random steps and stops at the
// first difference between them. Each step picks a weighted action, which calls the module,
// changes a simulator or plays the user, and updates the model where it needs telling. Posted
// events are then drained, and the stores, notifications, callback count and visible page are
// compared. Random choices come from one generator, so a seed repeats a run only while the tables
// and the order of draws stay unchanged.
const int HistoryKept = 30;

const QString TopName = QStringLiteral("ConnectSettingDlg_WidgetGeneralSetting");

// Holds a repeated name, an empty one, one that differs from another only by a trailing space, and
// non-ASCII ones, which is why readers convert with fromUtf8.
const char* const ProfilePool[] = {"Home", "Work", "Work", "Roaming", "Büro-Zugang", "中国移动",
                                   "", "a b", "Home "};

} // namespace

// The number is a relative weight. They add up to 121, so ShowSettingDialog with 14 comes up in
// about one step in nine. Adding, reordering or reweighting entries changes what an existing seed
// does.
const ModelRun::Action ModelRun::s_actions[] = {
    {"Init", 6, &ModelRun::init},
    {"QueryInterface", 5, &ModelRun::queryInterface},
    {"Notify", 8, &ModelRun::notify},
    {"UnSDKRegisterEvent", 2, &ModelRun::unSDKRegisterEvent},
    {"UnSDKRegisterEvent+Destroy", 3, &ModelRun::destroy},
    {"ShowSettingDialog", 14, &ModelRun::show},
    {"SaveSetting", 6, &ModelRun::save},
    {"CancelSetting", 4, &ModelRun::cancel},
    {"CloseSettingDialog", 4, &ModelRun::close},
    {"GetSettingName", 2, &ModelRun::settingName},
    {"delete container", 2, &ModelRun::deleteContainer},
    {"card status", 3, &ModelRun::cardStatus},
    {"dial mode", 3, &ModelRun::dialMode},
    {"dial type", 3, &ModelRun::dialType},
    {"card query failure", 3, &ModelRun::cardFault},
    {"dial-up state", 4, &ModelRun::dialupState},
    {"profiles", 3, &ModelRun::profiles},
    {"default profile", 3, &ModelRun::defaultProfile},
    {"profile query failure", 2, &ModelRun::profileFault},
    {"sibling presence", 2, &ModelRun::siblingPresence},
    {"container availability", 1, &ModelRun::containerAvailability},
    {"stored load", 2, &ModelRun::storedLoad},
    {"stored type", 3, &ModelRun::storedType},
    {"stored IpType", 3, &ModelRun::storedIpType},
    {"language", 2, &ModelRun::language},
    {"click RAS", 5, &ModelRun::clickRas},
    {"click NDIS", 5, &ModelRun::clickNdis},
    {"choose IP type", 4, &ModelRun::chooseIpType},
    {"choose profile", 4, &ModelRun::chooseProfile},
    {"device event", 10, &ModelRun::deviceEvent},
};

ModelRun::ModelRun(HostDriver& host, quint32 seed)
    : m_host(host)
    , m_seed(seed)
    , m_rng(seed)
    , m_model(&m_env.siblings().netConnect)
    , m_container(newContainer())
    , m_settingUI(nullptr)
    , m_step(-1)
{
    // Start from a module without a service, whatever the previous run left.
    m_host.shutDown();
    // Language steps go through this same static call, so each run begins by putting English back.
    HostPlatform::setLanguage(QStringLiteral("en"), HostPlatform::defaultTranslationsFolder());
}

ModelRun::~ModelRun()
{
    // The module is shut down while the container still exists, then the container goes, and the
    // last drain delivers what both left in the queue.
    m_host.shutDown();
    delete m_container;
    drainEvents();
}

bool ModelRun::run(int steps)
{
    if (!m_env.isValid()) {
        m_failure = QStringLiteral("the host environment could not be set up");
        return false;
    }
    // The member itself is the loop counter, because note() stamps history lines with it and
    // failedStep() reports it after an early return.
    for (m_step = 0; m_step < steps; ++m_step) {
        const Action& action = pickAction();
        // Noted before the action runs, so the indented details that the action adds follow its
        // name.
        note(QLatin1String(action.name));
        (this->*action.perform)();
        drainEvents();
        check();
        // Mismatches are gathered over the whole step, so one report can show several symptoms.
        // Nothing clears the list, so a failed run cannot be continued.
        if (!m_mismatches.isEmpty()) {
            // The last three texts go into one arg call, which replaces them in a single pass; a
            // percent sign with a digit inside a mismatch is then not taken for a placeholder.
            m_failure = QStringLiteral("seed %1, step %2 (%3):\n  %4\nmodel: %5\nlast steps:\n  %6")
                            .arg(m_seed).arg(m_step).arg(QLatin1String(action.name))
                            .arg(m_mismatches.join(QStringLiteral("\n  ")), m_model.describe(),
                                 m_history.join(QStringLiteral("\n  ")));
            return false;
        }
    }
    m_step = -1;
    return true;
}

QString ModelRun::failure() const
{
    return m_failure;
}

int ModelRun::failedStep() const
{
    return m_step;
}

// ---- plumbing ------------------------------------------------------------------------------

quint32 ModelRun::pick(quint32 n)
{
    // Gives 0 to n - 1; a draw of 17 with n = 6 gives 5. For n = 0 it returns 0 without a division
    // or a draw.
    return n ? m_rng() % n : 0;
}

const ModelRun::Action& ModelRun::pickAction()
{
    int total = 0;
    for (const Action& a : s_actions)
        total += a.weight;
    // Walks the table, taking each weight off r until r falls inside one. With weights 6, 5, 8 at
    // the start, r = 7 passes Init, becomes 1 and selects QueryInterface. As r is below the total,
    // the loop finds an entry and the final return is only a formality.
    int r = int(pick(quint32(total)));
    for (const Action& a : s_actions) {
        if (r < a.weight)
            return a;
        r -= a.weight;
    }
    return s_actions[0];
}

void ModelRun::drainEvents()
{
    // The page is compared only after queued work has run, so an update that the module posts to
    // itself counts as part of the step.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void ModelRun::note(const QString& what)
{
    m_history << QStringLiteral("%1: %2").arg(m_step).arg(what);
    // The limit counts lines, not steps: an action that notes its details uses two or more of the
    // 30.
    if (m_history.size() > HistoryKept)
        m_history.removeFirst();
}

void ModelRun::mismatch(const QString& what)
{
    m_mismatches << what;
}

void ModelRun::expect(const char* call, qlonglong actual, qlonglong expected)
{
    // Boolean results widen to 0 or 1 here, so a report shows those numbers.
    if (actual != expected)
        mismatch(QStringLiteral("%1 returned %2, expected %3")
                     .arg(QLatin1String(call)).arg(actual).arg(expected));
}

QWidget* ModelRun::newContainer()
{
    // The widget has no parent, so whoever stores it has to delete it.
    QWidget* container = new QWidget;
    container->resize(900, 700);
    container->show();
    return container;
}

QRect ModelRun::randomRect()
{
    // Position is 0 to 59, width 200 to 599 and height 150 to 349. The far corner stays within 658
    // by 408, inside the 900 by 700 container.
    return QRect(int(pick(60)), int(pick(60)), 200 + int(pick(400)), 150 + int(pick(200)));
}

bool ModelRun::settingUI()
{
    // Both sides have to agree that the service was handed out. A refused QueryInterface(0x1002)
    // or a shut-down clears the pointer, and page actions are then skipped for module and model
    // alike, which keeps the two in step.
    if (m_model.hostHasSettingUI() && m_settingUI)
        return true;
    note(QStringLiteral("  (the host has no ISettingUIPlugin: skipped)"));
    return false;
}

// ---- checks --------------------------------------------------------------------------------

void ModelRun::check()
{
    // The group names keep the exact spelling, including case, that storedLoad, storedType and
    // storedIpType write with.
    checkStore("ConnectionSetting", "load");
    checkStore("Connect", "type");
    checkStore("connectionsetting", "IpType");
    checkNotifications();
    // At most one callback is expected, so a second registration shows up as well as a missing
    // one.
    if (DevSrvSim::registeredCount() != (m_model.callbackRegistered() ? 1 : 0))
        mismatch(QStringLiteral("callbacks registered with the library: %1, expected %2")
                     .arg(DevSrvSim::registeredCount()).arg(m_model.callbackRegistered()));
    checkPage();
}

void ModelRun::checkStore(const char* group, const char* key)
{
    const QString g = QLatin1String(group);
    const QString k = QLatin1String(key);
    const QString actual = CommonUtils::GetSettings(g, k);
    const QString expected = m_model.storedValue(g, k);
    if (actual != expected)
        mismatch(QStringLiteral("store %1/%2: expected \"%3\", actual \"%4\"")
                     .arg(g, k, expected, actual));
}

void ModelRun::checkNotifications()
{
    const QList<NotifyServiceSim::Sent> sent = m_env.siblings().notify.sent();
    // The count covers the whole run. When it agrees, only the newest notification is looked at,
    // and it has to go to the dial-up sibling with code 0x200 and two null parameters.
    if (sent.size() != m_model.notificationsSent)
        mismatch(QStringLiteral("notifications sent: %1, expected %2")
                     .arg(sent.size()).arg(m_model.notificationsSent));
    else if (!sent.isEmpty()) {
        const NotifyServiceSim::Sent& last = sent.last();
        if (last.target != QLatin1String(DialupUIServiceSim::PluginId) || last.code != 0x200
            || last.param1 || last.param2)
            mismatch(QStringLiteral("notification sent to %1 with code %2 and %3, %4")
                         .arg(last.target).arg(last.code)
                         .arg(quintptr(last.param1)).arg(quintptr(last.param2)));
    }
    // The full lists are compared, so order and repeats matter as well as the names.
    const QStringList defaults = m_env.siblings().netConnect.defaultsSet();
    if (defaults != m_model.defaultsSet)
        mismatch(QStringLiteral("default profiles handed over: [%1], expected [%2]")
                     .arg(defaults.join(QLatin1Char('|')),
                          m_model.defaultsSet.join(QLatin1Char('|'))));
}

void ModelRun::checkPage()
{
    const PageSnapshot expected = m_model.expectedPage();
    // m_top can be a page from an earlier container or null, so the snapshot is given both
    // pointers to work from.
    const PageSnapshot actual = PageSnapshot::read(m_top, m_container);
    for (const QString& line : expected.differences(actual))
        mismatch(QStringLiteral("page: ") + line);
}

// ---- host calls ----------------------------------------------------------------------------

void ModelRun::init()
{
    expect("Init", m_host.plugin()->Init(), m_model.init());
}

void ModelRun::queryInterface()
{
    // Half of the draws ask for the settings service; the rest are numbers for which the
    // out-argument must stay unwritten.
    static const int numbers[] = {0x1002, 0x1002, 0x1002, 0x1002, 0x1001, 0, -1, 0x2002};
    const int number = pickFrom(numbers);
    note(QStringLiteral("  number 0x%1").arg(number, 0, 16));
    // A recognisable non-null value that is never dereferenced. Starting from null would hide a
    // module that writes null on refusal.
    void* const untouched = reinterpret_cast<void*>(quintptr(0x5a5a));
    void* out = untouched;
    const bool result = m_host.queryInterface(number, &out);
    expect("QueryInterface", result, m_model.queryInterface(number));
    if (number != 0x1002) {
        if (out != untouched)
            mismatch(QStringLiteral("QueryInterface(0x%1) wrote its out-argument")
                         .arg(number, 0, 16));
        return;
    }
    // The result is tested first, so after a refusal the marker still in out is not cast.
    m_settingUI = result && out ? qobject_cast<ISettingUIPlugin*>(static_cast<QObject*>(out))
                                : nullptr;
    if (result && !m_settingUI)
        mismatch(QStringLiteral("QueryInterface(0x1002) handed out no ISettingUIPlugin"));
}

void ModelRun::notify()
{
    // 0x200, 0x211 and 0x140 appear twice each and so make up six draws in ten; 0x201 and 0x141
    // are their near neighbours.
    static const int codes[] = {0x200, 0x211, 0x140, 0x200, 0x211, 0x140, 0x201, 0, -1, 0x141};
    const int code = pickFrom(codes);
    note(QStringLiteral("  code 0x%1").arg(code, 0, 16));
    expect("Notify", m_host.notify()->Notify(code, nullptr, nullptr), m_model.notify(code));
}

void ModelRun::unSDKRegisterEvent()
{
    m_host.plugin()->UnSDKRegisterEvent();
    m_model.unSDKRegisterEvent();
}

void ModelRun::destroy()
{
    m_host.shutDown();
    // shutDown makes two calls on the plug-in, and the model follows with the same two in the same
    // order.
    m_model.unSDKRegisterEvent();
    m_model.destroy();
    m_settingUI = nullptr;
    // Nothing in these actions sets m_top to null, so this test relies on the pointer clearing
    // itself when the widget is deleted.
    if (m_top)
        mismatch(QStringLiteral("the page's top widget outlived Destroy"));
}

void ModelRun::show()
{
    if (!settingUI())
        return;
    const QRect rect = randomRect();
    note(QStringLiteral("  rect %1,%2 %3x%4").arg(rect.x()).arg(rect.y())
             .arg(rect.width()).arg(rect.height()));
    const bool result = m_settingUI->ShowSettingDialog(m_container, rect);
    expect("ShowSettingDialog", result, m_model.showSettingDialog(rect));
    // Only a direct child counts as the page. When none is found, m_top keeps its former value, so
    // a page shown earlier is still checked.
    if (QWidget* top = m_container->findChild<QWidget*>(TopName, Qt::FindDirectChildrenOnly))
        m_top = top;
}

void ModelRun::save()
{
    if (settingUI())
        expect("SaveSetting", m_settingUI->SaveSetting(), m_model.saveSetting());
}

void ModelRun::cancel()
{
    if (settingUI())
        expect("CancelSetting", m_settingUI->CancelSetting(), m_model.cancelSetting());
}

void ModelRun::close()
{
    if (settingUI())
        expect("CloseSettingDialog", m_settingUI->CloseSettingDialog(),
               m_model.closeSettingDialog());
}

void ModelRun::settingName()
{
    if (!settingUI())
        return;
    const QString actual = m_settingUI->GetSettingName();
    const QString expected = m_model.getSettingName();
    // A null QString compares equal to an empty one, so the null case needs its own test.
    if (actual != expected || actual.isNull())
        mismatch(QStringLiteral("GetSettingName: \"%1\"%2, expected \"%3\"")
                     .arg(actual, actual.isNull() ? QStringLiteral(" (null)") : QString(),
                          expected));
}

void ModelRun::deleteContainer()
{
    // Deleting a widget deletes its children, so a page inside goes too, without any call to the
    // module. m_settingUI is kept on purpose: the host still holds the service and can show the
    // page in the new container.
    delete m_container;
    m_container = newContainer();
    m_model.containerDeleted();
}

// ---- simulator changes ---------------------------------------------------------------------

void ModelRun::cardStatus()
{
    // Status 3 has three chances in eight. As with dial mode and dial type, only the simulator is
    // set here and no model field is written.
    static const int values[] = {3, 3, 3, 0, 1, 2, 4, -1};
    const int status = pickFrom(values);
    note(QStringLiteral("  status %1").arg(status));
    DevSrvSim::setDevStatus(status);
}

void ModelRun::dialMode()
{
    static const int values[] = {2, 2, 1, 1, 0, 3, -1};
    const int mode = pickFrom(values);
    note(QStringLiteral("  mode %1").arg(mode));
    DevSrvSim::setDialMode(mode);
}

void ModelRun::dialType()
{
    static const int values[] = {7, 7, 7, 1, 2, 4, -1, 3, 0};
    const int type = pickFrom(values);
    note(QStringLiteral("  type %1").arg(type));
    DevSrvSim::setDialType(type);
}

void ModelRun::cardFault()
{
    static const DevSrvSim::Query queries[] = {DevSrvSim::GetDevStatus, DevSrvSim::GetDialMode,
                                               DevSrvSim::GetDialType,
                                               DevSrvSim::RegisterCallback};
    const DevSrvSim::Query query = pickFrom(queries);
    const bool fails = pick(3) == 0;
    note(QStringLiteral("  query %1 %2").arg(int(query)).arg(fails ? "fails" : "works"));
    // A failing query gets an error code from 7 to 106; 0 makes it work again.
    DevSrvSim::setFailure(query, fails ? 7 + int(pick(100)) : 0);
    // A failing library may still write a value; the module must not read it.
    static const int written[] = {2, 3, 7, 1};
    const bool writes = fails && pick(2) == 0;
    // Drawn even when nothing will be written, so this draw does not depend on the outcome; the
    // draw for writes happens only on failure.
    const int value = pickFrom(written);
    if (writes)
        note(QStringLiteral("  and writes %1").arg(value));
    DevSrvSim::setWrittenOnFailure(query, writes, value);
    ReferenceModel::Faults& f = m_model.faults;
    // Indexed by the query's enum value, so the four queries have to be numbered 0 to 3 in this
    // order. A new query needs a flag at its own position.
    bool* flags[] = {&f.devStatus, &f.dialMode, &f.dialType, &f.registerCallback};
    *flags[query] = fails;
}

void ModelRun::dialupState()
{
    const bool active = pick(3) == 0;
    DialupUIServiceSim& dialup = m_env.siblings().dialup;
    // One flag changes per step and the other keeps its value, so all four combinations can build
    // up over a run.
    if (pick(2)) {
        note(QStringLiteral("  IsDialupActive %1").arg(active));
        dialup.setDialupActive(active);
        m_model.dialupActive = active;
    } else {
        note(QStringLiteral("  IsConnectionActive %1").arg(active));
        dialup.setConnectionActive(active);
        m_model.connectionActive = active;
    }
}

void ModelRun::profiles()
{
    QStringList names;
    // Zero to five names, drawn with repeats, so empty lists and duplicate names both occur.
    const int count = int(pick(6));
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(pickFrom(ProfilePool));
    note(QStringLiteral("  [%1]").arg(names.join(QLatin1Char('|'))));
    m_env.siblings().netConnect.setProfiles(names);
}

void ModelRun::defaultProfile()
{
    // One time in five the default is a name outside the pool. A pool name may also be absent from
    // the current list, as the two are drawn independently.
    const QString name = pick(5) == 0 ? QStringLiteral("Nowhere")
                                      : QString::fromUtf8(pickFrom(ProfilePool));
    note(QStringLiteral("  \"%1\"").arg(name));
    m_env.siblings().netConnect.setDefaultName(name);
}

void ModelRun::profileFault()
{
    const int op = int(pick(NetConnectSettingSim::OperationCount));
    const bool fails = pick(3) == 0;
    note(QStringLiteral("  operation %1 %2").arg(op).arg(fails ? "fails" : "works"));
    m_env.siblings().netConnect.setFailure(NetConnectSettingSim::Operation(op),
                                           fails ? 3 + int(pick(50)) : 0);
    ReferenceModel::Faults& f = m_model.faults;
    // Indexed by the operation number, so the order has to follow NetConnectSettingSim::Operation:
    // list, get default, set default.
    bool* flags[] = {&f.profileList, &f.getDefault, &f.setDefault};
    *flags[op] = fails;
}

void ModelRun::siblingPresence()
{
    const HostEnvironment::Sibling sibling =
        HostEnvironment::Sibling(pick(HostEnvironment::SiblingCount));
    // Present is listed twice, giving it half of the draws and the other two states a quarter
    // each.
    static const HostEnvironment::Presence values[] = {
        HostEnvironment::Present, HostEnvironment::Present, HostEnvironment::Missing,
        HostEnvironment::Foreign};
    const HostEnvironment::Presence presence = pickFrom(values);
    note(QStringLiteral("  sibling %1 presence %2").arg(int(sibling)).arg(int(presence)));
    m_env.setPresence(sibling, presence);
    // The model's array is indexed by the same Sibling values as the environment's.
    m_model.presence[sibling] = presence;
}

void ModelRun::containerAvailability()
{
    // The container is available in two draws out of three, so most plug-in lookups still have
    // something to search.
    const bool available = pick(3) != 0;
    note(QStringLiteral("  %1").arg(available));
    HostPlatform::setContainerAvailable(available);
    m_model.containerAvailable = available;
}

void ModelRun::storedLoad()
{
    // Exact "true" has three chances in ten. The others differ from it by case, an extra
    // character, a missing one or more, to show how strictly the module compares.
    static const char* const values[] = {"true", "true", "true", "xtrue", "true ",
                                         "TRUE", "True", "", "false", "tru"};
    const QString value = QLatin1String(pickFrom(values));
    note(QStringLiteral("  \"%1\"").arg(value));
    CommonUtils::SetSettings(QStringLiteral("ConnectionSetting"), QStringLiteral("load"), value);
    m_model.setStore(QStringLiteral("ConnectionSetting"), QStringLiteral("load"), value);
}

void ModelRun::storedType()
{
    static const char* const values[] = {"RAS", "RAS", "NDIS", "NDIS", "ras", "Ras", "",
                                         " RAS", "RAS "};
    const QString value = QLatin1String(pickFrom(values));
    note(QStringLiteral("  \"%1\"").arg(value));
    // Store and model receive the same raw string, with spaces and case untouched, so any
    // interpretation is left to the two sides being compared.
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"), value);
    m_model.setStore(QStringLiteral("Connect"), QStringLiteral("type"), value);
}

void ModelRun::storedIpType()
{
    // "3" with a space before or after it tests whether the stored text is trimmed before use.
    static const char* const values[] = {"0", "2", "3", "2", "3", "1", "", " 3", "3 ", "4"};
    const QString value = QLatin1String(pickFrom(values));
    note(QStringLiteral("  \"%1\"").arg(value));
    CommonUtils::SetSettings(QStringLiteral("connectionsetting"), QStringLiteral("IpType"), value);
    m_model.setStore(QStringLiteral("connectionsetting"), QStringLiteral("IpType"), value);
}

void ModelRun::language()
{
    // No model call follows, so a switch of language is not recorded as a change of the model's
    // state.
    static const char* const values[] = {"en", "de", "zh_CN"};
    const QString language = QLatin1String(pickFrom(values));
    note(QStringLiteral("  %1").arg(language));
    HostPlatform::setLanguage(language, HostPlatform::defaultTranslationsFolder());
}

// ---- the user ------------------------------------------------------------------------------

void ModelRun::clickRas()
{
    const PageSnapshot page = m_model.expectedPage();
    QRadioButton* ras = m_top ? m_top->findChild<QRadioButton*>(
                                    QStringLiteral("ConnectSettingDlg_RadioButtonRSS"))
                              : nullptr;
    // click() ignores a disabled button but still works on a hidden one, so visibility has to be
    // ruled out here. The state comes from the model, which the previous step's check found equal
    // to the real page.
    if (!ras || !page.inContainer || page.hidden || page.connectGroupHidden || !page.rasEnabled) {
        note(QStringLiteral("  (not clickable)"));
        return;
    }
    ras->click();
    m_model.clickRas();
}

void ModelRun::clickNdis()
{
    const PageSnapshot page = m_model.expectedPage();
    QRadioButton* ndis = m_top ? m_top->findChild<QRadioButton*>(
                                     QStringLiteral("ConnectSettingDlg_RadioButtonNDIS"))
                               : nullptr;
    if (!ndis || !page.inContainer || page.hidden || page.connectGroupHidden || !page.ndisEnabled) {
        note(QStringLiteral("  (not clickable)"));
        return;
    }
    ndis->click();
    m_model.clickNdis();
}

void ModelRun::chooseIpType()
{
    const PageSnapshot page = m_model.expectedPage();
    QComboBox* ip = m_top ? m_top->findChild<QComboBox*>(
                                QStringLiteral("ConnectSettingDlg_ComboBoxIptype"))
                          : nullptr;
    // setCurrentIndex would also work on a hidden or disabled box, which a user could not reach.
    // An empty box is excluded because pick(0) returns 0, an index it does not have.
    if (!ip || !page.inContainer || page.hidden || page.ipGroupHidden || !page.ipComboEnabled
        || ip->count() == 0) {
        note(QStringLiteral("  (not selectable)"));
        return;
    }
    const int index = int(pick(quint32(ip->count())));
    note(QStringLiteral("  index %1").arg(index));
    // Choosing the index already selected emits no currentIndexChanged, yet the model is told each
    // time and has to allow for that.
    ip->setCurrentIndex(index);
    m_model.chooseIpType(index);
}

void ModelRun::chooseProfile()
{
    const PageSnapshot page = m_model.expectedPage();
    QComboBox* profile = m_top ? m_top->findChild<QComboBox*>(
                                     QStringLiteral("ConnectSettingDlg_ComboBoxProfile"))
                               : nullptr;
    // Has no group to test, unlike the IP type box; the page's own visibility and the box's
    // enabled state decide.
    if (!profile || !page.inContainer || page.hidden || !page.profileComboEnabled
        || profile->count() == 0) {
        note(QStringLiteral("  (not selectable)"));
        return;
    }
    const int index = int(pick(quint32(profile->count())));
    note(QStringLiteral("  index %1").arg(index));
    profile->setCurrentIndex(index);
    m_model.chooseProfile(index);
}

// ---- the card ------------------------------------------------------------------------------

void ModelRun::deviceEvent()
{
    static const int codes[] = {6011, 6014, 6016, 6014, 6012, 6015, 0, -1};
    const int code = pickFrom(codes);
    note(QStringLiteral("  event %1").arg(code));
    // The count is taken before the drain, while the model handles the event only after the
    // module's queued reactions have run.
    const int handled = DevSrvSim::sendEvent(code);
    drainEvents();
    expect("device event (callbacks that returned true)", handled, m_model.deviceEvent(code));
}
