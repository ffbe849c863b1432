// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostTour.h"

#include "Change.h"
#include "DevSrvSim.h"
#include "HostApp.h"
#include "HostPlatform.h"
#include "HostSettingsDialog.h"
#include "NotifyCodes.h"
#include "PageProbe.h"
#include "PageReasons.h"
#include "SiblingSet.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>
#include <QTextStream>
#include <QTimer>

namespace {

// Takes the settings dialog through nine states of the simulated platform and leaves a picture of
// each, with an index in tour.txt. run() opens the index, openPage() brings up the module's page,
// and walk() passes each state to step(), which acts, waits for a condition and grabs the dialog.
// The steps are not independent: one often sets only what differs from the state before it, so
// their order matters. Failures gather in m_errors, which decides the result together with the
// count of pictures. The waits run the caller's event loop, so the tour belongs in the GUI thread.
const int SettleTimeoutMs = 10000;
// The NDIS step checks the text after choosing this row, so a box with its entries in another
// order shows up there as a state that did not settle.
const int IpTypeIPv6Index = 1;

// Looked up at each call, so a condition compares the page with the language in force at that
// moment.
QString moduleText(const char* key)
{
    return Change::tr(QLatin1String(key), QStringLiteral("ConnectMgrUIPlugin"));
}

} // namespace

// The folder is made absolute here, so a later change of the working directory does not move the
// output.
HostTour::HostTour(HostApp* app, const QString& folder)
    : m_app(app)
    , m_folder(QDir(folder).absolutePath())
{
}

QStringList HostTour::fileNames()
{
    // walk() takes these names by position, 0 to 8, and expects as many pictures as there are
    // names: a name added here needs a step of its own.
    return QStringList() << QStringLiteral("01-no-card.png")
                         << QStringLiteral("02-dialup-only-all-ip-types.png")
                         << QStringLiteral("03-ndis-all-ip-types-ipv6.png")
                         << QStringLiteral("04-ndis-ipv4-only.png")
                         << QStringLiteral("05-dialup-chosen-ipv4-forced.png")
                         << QStringLiteral("06-locked-while-connected.png")
                         << QStringLiteral("07-german.png")
                         << QStringLiteral("08-chinese.png")
                         << QStringLiteral("09-device-query-failed.png");
}

bool HostTour::openFolder()
{
    m_errors.clear();
    // A QFile must be closed before it is given a name, and a second call may find it still open.
    m_indexFile.close();
    if (!QDir().mkpath(m_folder)) {
        fail(QStringLiteral("cannot create the folder %1").arg(m_folder));
        return false;
    }
    m_indexFile.setFileName(QDir(m_folder).filePath(QStringLiteral("tour.txt")));
    // An earlier tour.txt is emptied now but filled only after the last step, so a tour that ends
    // in openPage() leaves it empty.
    if (!m_indexFile.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        fail(QStringLiteral("cannot write %1: %2")
                 .arg(m_indexFile.fileName(), m_indexFile.errorString()));
        return false;
    }
    return true;
}

bool HostTour::run()
{
    // Without this a second run would count 18 pictures against 9 names and report failure.
    m_pictures.clear();
    m_index.clear();
    if (!m_indexFile.isOpen() && !openFolder())
        return false;
    const bool ok = walk();
    // Closed whatever the outcome, so that the next run() goes through openFolder() again, which
    // also clears the old errors.
    m_indexFile.close();
    return ok;
}

bool HostTour::walk()
{
    if (!openPage())
        return false;
    const QString startLanguage = HostPlatform::language();
    const QStringList names = fileNames();

    step(names.at(0), QStringLiteral("No card attached: only the default profile is offered, "
                                     "and the status line says why."),
         [this]() {
             DevSrvSim::setDevStatus(0);
             deviceEvent();
         },
         [this](const PageProbe& p) {
             // The reasons must match exactly: one more line in the status keeps this step waiting
             // until the timeout.
             return !p.connectTypeShown() && !p.ipTypeShown()
                    && reasonsAre(QStringList() << PageReasons::noCardText());
         });

    step(names.at(1), QStringLiteral("A card that dials up only, with all IP types."),
         [this]() {
             DevSrvSim::setDevStatus(DEVICE_STATUS_AVAILABLE);
             DevSrvSim::setDialMode(ZOLT_DIALMODE_RAS_ONLY);
             DevSrvSim::setDialType(ZOLT_DIALTYPE_ALL_TYPE);
             deviceEvent();
         },
         [](const PageProbe& p) { return !p.connectTypeShown() && p.ipTypeShown(); });

    step(names.at(2), QStringLiteral("NDIS offered with all IP types; NDIS and IPv6 chosen."),
         [this]() {
             // The card status and the dial type stay as the previous step set them.
             DevSrvSim::setDialMode(ZOLT_DIALMODE_RAS_NDIS);
             deviceEvent();
             PageProbe probe(m_app->dialog()->container());
             // A missing button or box is no error here; the condition below then cannot hold, and
             // step() reports it.
             if (probe.ndisButton())
                 probe.ndisButton()->click();
             if (probe.ipTypeBox())
                 probe.ipTypeBox()->setCurrentIndex(IpTypeIPv6Index);
         },
         [](const PageProbe& p) {
             return p.connectTypeShown() && p.ipTypeShown() && p.connectType() == "NDIS"
                    && p.ipTypeText() == moduleText("IDS_SELECT_IPV6");
         });

    step(names.at(3), QStringLiteral("NDIS offered, the card dials IPv4 only: no IP type."),
         [this]() {
             // NDIS is still offered because the dial mode from the step before remains set.
             DevSrvSim::setDialType(ZOLT_DIALTYPE_IPV4_ONLY);
             deviceEvent();
         },
         [](const PageProbe& p) { return p.connectTypeShown() && !p.ipTypeShown(); });

    step(names.at(4), QStringLiteral("Dial-up chosen after IPv6: IPv4 is forced and the IP "
                                     "type cannot be changed."),
         [this]() {
             DevSrvSim::setDialType(ZOLT_DIALTYPE_ALL_TYPE);
             deviceEvent();
             PageProbe probe(m_app->dialog()->container());
             // IPv6 is chosen before dial-up is clicked; in the other order there would be no
             // change back to IPv4 to show.
             if (probe.ipTypeBox())
                 probe.ipTypeBox()->setCurrentIndex(IpTypeIPv6Index);
             if (probe.rasButton())
                 probe.rasButton()->click();
         },
         [](const PageProbe& p) {
             return p.ipTypeShown() && p.connectType() == "RAS" && p.ipTypeBox()
                    && !p.ipTypeBox()->isEnabled()
                    && p.ipTypeText() == moduleText("IDS_SELECT_IPV4");
         });

    step(names.at(5), QStringLiteral("A dial-up connection is active: every choice is locked, "
                                     "and the status line says why."),
         [this]() { setConnection(true); },
         [this](const PageProbe& p) {
             return p.choicesLocked()
                    && reasonsAre(QStringList() << PageReasons::connectedText());
         });

    step(names.at(6), QStringLiteral("Disconnected, page set from the store, in German."),
         [this]() {
             // The connection ends and the device event is handled before the language changes, so
             // the German picture shows an unlocked page without reasons.
             setConnection(false);
             deviceEvent();
             m_app->setLanguage(QStringLiteral("de"));
         },
         [this](const PageProbe& p) {
             return !p.choicesLocked() && textsIn(p) && reasonsAre(QStringList());
         });

    step(names.at(7), QStringLiteral("The same page in Simplified Chinese."),
         [this]() { m_app->setLanguage(QStringLiteral("zh_CN")); },
         [this](const PageProbe& p) { return textsIn(p); });

    step(names.at(8), QStringLiteral("The card does not answer the dial-type query: no IP type, "
                                     "and the status line names the query."),
         [this, startLanguage]() {
             // The language goes back first, so this picture is in the same language as the first
             // six.
             m_app->setLanguage(startLanguage);
             DevSrvSim::setFailure(DevSrvSim::GetDialType, DevSrvSim::ErrSimulatedFailure);
             deviceEvent();
         },
         [this](const PageProbe& p) {
             return p.connectTypeShown() && !p.ipTypeShown()
                    && reasonsAre(QStringList() << PageReasons::queryFailedText(
                                      "ZOLT_NetConnectSrv_DSGetDialType",
                                      DevSrvSim::ErrSimulatedFailure));
         });
    // The simulator is driven by static calls, not by this object, so the failure is taken back
    // here. The dial mode and type are left as the steps set them.
    DevSrvSim::setFailure(DevSrvSim::GetDialType, 0);
    deviceEvent();
    m_app->setLanguage(startLanguage);

    QTextStream out(&m_indexFile);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    out.setCodec("UTF-8"); // Qt 6 writes UTF-8 by default
#endif
    out << m_index.join(QLatin1Char('\n')) << '\n';
    out.flush();
    // Two buffers are emptied in turn, the stream's into the file object and the file's to the
    // system; an error in either one counts.
    if (out.status() != QTextStream::Ok || !m_indexFile.flush())
        fail(QStringLiteral("cannot write %1: %2")
                 .arg(m_indexFile.fileName(), m_indexFile.errorString()));
    // A state that did not settle still gets its picture, so nine pictures with one error give
    // false.
    return m_errors.isEmpty() && m_pictures.size() == names.size();
}

QString HostTour::errorString() const
{
    return m_errors.join(QLatin1Char('\n'));
}

QStringList HostTour::errors() const
{
    return m_errors;
}

QString HostTour::folder() const
{
    return m_folder;
}

QStringList HostTour::pictures() const
{
    return m_pictures;
}

bool HostTour::openPage()
{
    // The other methods use m_app and its dialog without this test, so openPage() has to succeed
    // before any step.
    HostSettingsDialog* dialog = m_app ? m_app->dialog() : nullptr;
    if (!dialog) {
        fail(QStringLiteral("the host has no settings dialog"));
        return false;
    }
    dialog->open();
    if (dialog->pageList())
        dialog->pageList()->setCurrentRow(0);
    PageProbe probe(dialog->container());
    if (!waitFor([&probe]() { return probe.isShown(); }, SettleTimeoutMs)) {
        fail(QStringLiteral("the module's page did not appear: %1").arg(dialog->status()));
        return false;
    }
    return true;
}

// A timeout is recorded but the picture is taken all the same, to show where the page got stuck.
// The index line is added only for a picture that was saved, as the file name, two spaces and the
// description.
void HostTour::step(const QString& fileName, const QString& description, const Action& action,
                    const Condition& settled)
{
    action();
    PageProbe probe(m_app->dialog()->container());
    if (!waitFor([&]() { return settled(probe); }, SettleTimeoutMs))
        fail(QStringLiteral("%1: the page did not settle (%2)").arg(fileName, probe.describe()));
    if (grab(fileName))
        m_index.append(fileName + QStringLiteral("  ") + description);
}

void HostTour::deviceEvent()
{
    DevSrvSim::postEvent(ZOLT_EVENT_DEV_CHANGE_6011);
    // Waiting for the callback to finish comes first: before that, the page's reaction might not
    // be queued yet, and the call below would find nothing to send.
    if (!DevSrvSim::waitForDeliveries(SettleTimeoutMs))
        fail(QStringLiteral("the device library did not deliver event 6011"));
    // The page's reaction was queued to this thread while the callback ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Checks the condition, then sleeps in a local event loop until the next tick, so the page keeps
// working between checks. The condition is tested before the clock: if it holds at the first check
// after the limit, the result is still true.
bool HostTour::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(10);
    // The tick ends loop.exec() about every 10 ms; without it, the loop would not come back to
    // test the condition.
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start();
    QCoreApplication::sendPostedEvents();
    while (!condition()) {
        if (clock.hasExpired(timeoutMs))
            return false;
        loop.exec();
    }
    return true;
}

bool HostTour::grab(const QString& fileName)
{
    HostSettingsDialog* dialog = m_app->dialog();
    // Handles pending layout and paint events, so that the picture shows the page's latest state.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QString path = QDir(m_folder).filePath(fileName);
    const QPixmap picture = dialog->grab();
    if (picture.isNull() || !picture.save(path, "PNG")) {
        fail(QStringLiteral("%1: the picture could not be written").arg(path));
        return false;
    }
    m_pictures.append(path);
    return true;
}

void HostTour::fail(const QString& text)
{
    m_errors.append(text);
}

void HostTour::setConnection(bool active)
{
    // Without siblings nothing changes and no error is added here; the step's condition decides.
    SiblingSet* siblings = m_app->siblings();
    if (!siblings)
        return;
    siblings->dialup.setDialupActive(active);
    siblings->dialup.setConnectionActive(active);
    // The module is told last, so that it finds both flags already changed when it reacts.
    m_app->notifyModule(NTF_CONNECTION_STATE_CHANGED);
}

bool HostTour::reasonsAre(const QStringList& reasons) const
{
    return m_app->dialog() && m_app->dialog()->reasons() == reasons;
}

// The page shows the current language's texts (and the language has texts of its own).
bool HostTour::textsIn(const PageProbe& probe) const
{
    const QString ras = moduleText("IDS_CONNECT_TYPE_CHECK_RSA");
    // A lookup that gives back the key itself means that there is no translation, and a page
    // showing that key must not pass.
    return probe.rasButton() && ras != QLatin1String("IDS_CONNECT_TYPE_CHECK_RSA")
           && probe.rasButton()->text() == ras;
}
