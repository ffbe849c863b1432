// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ScriptRunner.h"

#include "DevSrvSim.h"
#include "DevSrvSystem.h"
#include "HostApp.h"
#include "HostSettingsDialog.h"
#include "NotifyCodes.h"
#include "PageDescription.h"
#include "PageProbe.h"
#include "SiblingSet.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Runs a text script, one action per line, against the host's settings dialog and reports in JSON
// lines. Loading decodes and checks the lines before anything runs; a single bad one makes run()
// refuse the whole script. run() then sends each line through the Actions table to its method and
// lets queued events settle before the next. m_current names the line being handled, so that
// write() can add its number and action. Set the output stream before loading, since rejected
// lines are written then.
const int DeliveryTimeoutMs = 10000;
// The usage text in waitArgument() spells this number out, so the two change together.
const int LongestWaitMs = 600000;
// Far more than a person's session; a stream without end is refused, not held.
const int LargestScriptBytes = 1 << 20;
const QByteArray ByteOrderMark("\xEF\xBB\xBF");

// One entry of a word table. The argument checks and the setters read the same tables, so a word
// added to one is accepted and translated alike.
struct Word
{
    const char* word;
    int value;
};

const Word CardWords[] = {{"present", DEVICE_STATUS_AVAILABLE}, {"absent", 0}};
const Word DialModeWords[] = {
    {"none", 0}, {"ras", ZOLT_DIALMODE_RAS_ONLY}, {"ras+ndis", ZOLT_DIALMODE_RAS_NDIS}};
const Word DialTypeWords[] = {{"all", ZOLT_DIALTYPE_ALL_TYPE},
                              {"ipv4", ZOLT_DIALTYPE_IPV4_ONLY},
                              {"ipv6", ZOLT_DIALTYPE_IPV6_ONLY},
                              {"ipv4v6", ZOLT_DIALTYPE_IPV4V6_ONLY}};
const Word QueryWords[] = {{"status", DevSrvSim::GetDevStatus},
                           {"dialmode", DevSrvSim::GetDialMode},
                           {"dialtype", DevSrvSim::GetDialType}};
const Word DialupWords[] = {{"connected", 1}, {"disconnected", 0}};
const Word ButtonWords[] = {{"ras", 1}, {"ndis", 0}};

// A word of the table or, where numbers are allowed, a number; false when it is neither.
template <size_t N>
bool valueOf(const Word (&words)[N], const QString& text, int* value, bool numbers = true)
{
    // Words go before numbers and must match in case too.
    for (const Word& word : words) {
        if (text == QLatin1String(word.word)) {
            *value = word.value;
            return true;
        }
    }
    // Where numbers are allowed "7" gives 7; where they are not it is refused and *value stays as
    // it was.
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (isNumber && numbers)
        *value = number;
    return isNumber && numbers;
}

// Runs of spaces count as one separator: "wait   500" splits into "wait" and "500". A tab does not
// separate, so "wait" and "500" with a tab between them stay one word.
QString firstWord(const QString& text)
{
    return text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

QString afterFirstWord(const QString& text)
{
    return text.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty).trimmed();
}

// The argument checks share this convention: an empty string accepts, any other text is the
// complaint, which checkLine() puts after the action's name.
QString expect(bool ok, const char* usage)
{
    return ok ? QString() : QLatin1String(usage);
}

QString noArgument(const QString& argument)
{
    return expect(argument.isEmpty(), "takes no argument");
}

// An empty argument is fine as well: "profiles" alone leaves an empty profile list.
QString anyArgument(const QString&)
{
    return QString();
}

QString clickArgument(const QString& argument)
{
    int value = 0;
    return expect(valueOf(ButtonWords, argument, &value, false), "needs ras or ndis");
}

QString selectArgument(const QString& argument)
{
    // Whether the entry exists can be told only when the line runs, from what the box then offers.
    const QString what = firstWord(argument);
    if (what != QLatin1String("ip") && what != QLatin1String("profile"))
        return QStringLiteral("needs ip <entry> or profile <name>");
    return expect(!afterFirstWord(argument).isEmpty(),
                  "needs the entry's text after ip or profile");
}

QString languageArgument(const QString& argument)
{
    return expect(QStringList({"en", "de", "zh_CN"}).contains(argument),
                  "needs en, de or zh_CN");
}

QString waitArgument(const QString& argument)
{
    bool isNumber = false;
    const int ms = argument.toInt(&isNumber);
    // toInt() also fails on a number too large for an int, so such a wait is refused like -1 or
    // 600001.
    return expect(isNumber && ms >= 0 && ms <= LongestWaitMs,
                  "needs milliseconds (0 to 600000)");
}

QString cardArgument(const QString& argument)
{
    int value = 0;
    return expect(valueOf(CardWords, argument, &value),
                  "needs present, absent or a status number");
}

QString dialModeArgument(const QString& argument)
{
    int value = 0;
    return expect(valueOf(DialModeWords, argument, &value),
                  "needs none, ras, ras+ndis or a number");
}

QString dialTypeArgument(const QString& argument)
{
    int value = 0;
    return expect(valueOf(DialTypeWords, argument, &value),
                  "needs all, ipv4, ipv6, ipv4v6 or a number");
}

QString failArgument(const QString& argument)
{
    int query = 0;
    bool isNumber = false;
    // A missing code leaves an empty text, which is no number, so "fail status" is refused while
    // "fail status 0" passes.
    afterFirstWord(argument).toInt(&isNumber);
    // Numbers are refused for the query, because setFailure() casts the value to DevSrvSim::Query.
    return expect(valueOf(QueryWords, firstWord(argument), &query, false) && isNumber,
                  "needs status, dialmode or dialtype and a code (0: succeeds again)");
}

QString dialupArgument(const QString& argument)
{
    int value = 0;
    return expect(valueOf(DialupWords, argument, &value, false),
                  "needs connected or disconnected");
}

QString eventArgument(const QString& argument)
{
    bool isNumber = false;
    argument.toInt(&isNumber);
    return expect(isNumber, "needs a number (6011, 6014, 6016, ...)");
}

QString nameArgument(const QString& argument)
{
    return expect(!argument.isEmpty(), "needs a profile name");
}

// A person can use only what is on screen and enabled.
QString unusable(const QWidget* widget, const QString& what)
{
    if (!widget)
        return QStringLiteral("there is no %1: the page has not been shown").arg(what);
    // A widget inside a hidden parent is not visible either, so a closed dialog ends here.
    if (!widget->isVisible())
        return QStringLiteral("the %1 is not shown").arg(what);
    if (!widget->isEnabled())
        return QStringLiteral("the %1 is disabled").arg(what);
    return QString();
}

} // namespace

// Each row holds the action's name, whether it needs the simulated platform, the check run at load
// time and the method run later. The methods count on their check having passed and do not repeat
// it. A new action needs a row here, with a name of its own, as the first match wins.
const ScriptRunner::Action ScriptRunner::Actions[] = {
    {"open", false, noArgument, &ScriptRunner::open},
    {"close", false, noArgument, &ScriptRunner::close},
    {"apply", false, noArgument, &ScriptRunner::apply},
    {"ok", false, noArgument, &ScriptRunner::ok},
    {"cancel", false, noArgument, &ScriptRunner::cancel},
    {"describe", false, noArgument, &ScriptRunner::describe},
    {"click", false, clickArgument, &ScriptRunner::click},
    {"select", false, selectArgument, &ScriptRunner::select},
    {"language", false, languageArgument, &ScriptRunner::setLanguage},
    {"wait", false, waitArgument, &ScriptRunner::wait},
    {"card", true, cardArgument, &ScriptRunner::setCard},
    {"dialmode", true, dialModeArgument, &ScriptRunner::setDialMode},
    {"dialtype", true, dialTypeArgument, &ScriptRunner::setDialType},
    {"fail", true, failArgument, &ScriptRunner::setFailure},
    {"dialup", true, dialupArgument, &ScriptRunner::setDialup},
    {"event", true, eventArgument, &ScriptRunner::postEvent},
    {"profiles", true, anyArgument, &ScriptRunner::setProfiles},
    {"default", true, nameArgument, &ScriptRunner::setDefault},
};

ScriptRunner::ScriptRunner(HostApp* host, bool simulated)
    : m_host(host)
    , m_simulated(simulated)
    , m_current(nullptr)
    , m_stream(nullptr)
{
}

bool ScriptRunner::load(const QString& text, const QString& sourceName)
{
    return loadBytes(text.toUtf8(), sourceName);
}

bool ScriptRunner::loadBytes(const QByteArray& bytes, const QString& sourceName)
{
    // A new load replaces the lines and errors of the one before; the output already collected
    // stays.
    m_source = sourceName;
    m_lines.clear();
    m_errors.clear();
    // One byte order mark at the start of the script is dropped. A second one would stay in the
    // text and make the first action unknown.
    const bool marked = bytes.startsWith(ByteOrderMark);
    const QList<QByteArray> texts = (marked ? bytes.mid(ByteOrderMark.size()) : bytes).split('\n');
    for (int i = 0; i < texts.size(); ++i) {
        QString text;
        const QString unreadable = decodeLine(texts.at(i), &text);
        if (!unreadable.isEmpty()) {
            // Line numbers start at 1 and count blank lines and comments. Loading goes on after a
            // bad line, so one pass reports them all.
            reject(Line{i + 1, QString(), QString()}, unreadable);
            continue;
        }
        // Trimming also takes the carriage return off lines that end in CR LF.
        const QString content = text.trimmed();
        // A '#' marks a comment only at the start of a line; further on it belongs to the
        // argument.
        if (content.isEmpty() || content.startsWith(QLatin1Char('#')))
            continue;
        const Line line = {i + 1, firstWord(content), afterFirstWord(content)};
        const QString problem = checkLine(line);
        if (problem.isEmpty())
            m_lines.append(line);
        else
            reject(line, problem);
    }
    return m_errors.isEmpty();
}

// A line is text only when its bytes are UTF-8 through and through: decoding replaces what
// is not, so the text then no longer encodes to the same bytes. Byte order marks at its start
// are kept apart, since Qt's decoder drops one there.
QString ScriptRunner::decodeLine(const QByteArray& bytes, QString* text)
{
    if (bytes.contains('\0'))
        return QStringLiteral("the line holds a NUL byte");
    // Two marks before "open" give marks = 2 and rest = "open"; both go back in front of the text
    // below. Past the end mid() is empty, which ends the loop.
    int marks = 0;
    while (bytes.mid(marks * ByteOrderMark.size()).startsWith(ByteOrderMark))
        ++marks;
    const QByteArray rest = bytes.mid(marks * ByteOrderMark.size());
    *text = QString::fromUtf8(rest);
    // A stray byte 0xFF decodes to U+FFFD, which encodes to three other bytes, so the comparison
    // fails. A U+FFFD properly written in the script survives the round trip and passes.
    if (text->toUtf8() != rest)
        return QStringLiteral("the line is not UTF-8 text");
    text->prepend(QString(marks, QChar(0xFEFF)));
    return QString();
}

bool ScriptRunner::loadFile(const QString& path)
{
    const bool standardInput = path == QLatin1String("-");
    const QString name = standardInput ? QStringLiteral("<stdin>") : path;
    // For standard input the file has no name and is opened on the existing stream instead.
    QFile file(standardInput ? QString() : path);
    const bool opened =
        standardInput ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    QByteArray bytes;
    // A pipe gives what it has: read until its end, or until the script is too long.
    while (opened && bytes.size() <= LargestScriptBytes) {
        // Asks for up to one byte more than the limit, so that too long can be told from just
        // fitting: 1048576 bytes pass, 1048577 end the loop and are refused.
        const QByteArray chunk = file.read(LargestScriptBytes + 1 - bytes.size());
        // Empty at the end and on a read error alike; file.error() tells them apart below.
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    QString problem;
    if (!opened || file.error() != QFileDevice::NoError)
        problem = QStringLiteral("the script cannot be read: %1").arg(file.errorString());
    else if (bytes.size() > LargestScriptBytes)
        problem = QStringLiteral("the script is longer than %1 bytes").arg(LargestScriptBytes);
    if (problem.isEmpty())
        return loadBytes(bytes, name);
    // Lines of an earlier load may still be there, but an entry in m_errors keeps run() from using
    // them.
    m_errors = QStringList() << name + QStringLiteral(": ") + problem;
    QJsonObject error;
    error.insert(QStringLiteral("error"), problem);
    write(error);
    return false;
}

bool ScriptRunner::run()
{
    // Also true after a run that failed: the script must be loaded again before another try.
    if (!m_errors.isEmpty())
        return false;
    // Every action is one on the module's page: a script without it shows nothing.
    const QString refusal = moduleRefusal();
    if (!refusal.isEmpty()) {
        m_errors << refusal;
        QJsonObject error;
        error.insert(QStringLiteral("error"), refusal);
        write(error);
        return false;
    }
    for (const Line& line : m_lines) {
        // Points into m_lines, which must therefore not change while the loop runs.
        m_current = &line;
        const QString problem = perform(line);
        // The first line that fails ends the run; what the lines before it did stays done.
        if (!problem.isEmpty()) {
            fail(line, problem);
            QJsonObject error;
            error.insert(QStringLiteral("error"), problem);
            write(error);
            m_current = nullptr;
            return false;
        }
    }
    // Cleared so that later output does not carry the last line's number.
    m_current = nullptr;
    return true;
}

// An empty answer means the script can run. A null host is caught here first, since the module is
// reached through it.
QString ScriptRunner::moduleRefusal() const
{
    if (!m_host)
        return QStringLiteral("no host to run the script in");
    const HostModule& module = m_host->module();
    if (module.settingPage())
        return QString();
    return QStringLiteral("the module %1 was not loaded: %2")
        .arg(module.path(), module.errorString());
}

void ScriptRunner::setOutput(FILE* stream)
{
    // Without a stream the JSON lines are still collected for output().
    m_stream = stream;
}

QStringList ScriptRunner::output() const
{
    return m_output;
}

QStringList ScriptRunner::errors() const
{
    return m_errors;
}

const ScriptRunner::Action* ScriptRunner::actionNamed(const QString& name)
{
    for (const Action& action : Actions) {
        if (name == QLatin1String(action.name))
            return &action;
    }
    return nullptr;
}

// What can be told from the line alone, before anything runs.
QString ScriptRunner::checkLine(const Line& line) const
{
    const Action* action = actionNamed(line.action);
    if (!action)
        return QStringLiteral("unknown action '%1'").arg(line.action);
    // Asked before the argument is checked, so on a real platform this is the message even when
    // the argument is wrong too.
    if (action->drivesPlatform && !m_simulated)
        return QStringLiteral("'%1' drives the simulated platform: run with --backend simulated")
            .arg(line.action);
    // Gives, for example, "wait needs milliseconds (0 to 600000)".
    const QString problem = action->check(line.argument);
    return problem.isEmpty() ? QString() : line.action + QLatin1Char(' ') + problem;
}

QString ScriptRunner::perform(const Line& line)
{
    const Action* action = actionNamed(line.action);
    // Checked here once, so the action methods can use the host and its dialog without asking
    // again.
    if (!m_host || !m_host->dialog())
        return QStringLiteral("the host has no settings dialog");
    const QString problem = action ? (this->*action->perform)(line.argument) : QString();
    // Runs after a failed action as well, so nothing it queued is left waiting.
    settle();
    return problem;
}

QString ScriptRunner::open(const QString&)
{
    m_host->dialog()->open();
    return QString();
}

QString ScriptRunner::close(const QString&)
{
    HostSettingsDialog* dialog = m_host->dialog();
    // Closing a dialog that is not on screen counts as a failure of the script, not as done.
    if (!dialog->isVisible())
        return QStringLiteral("the dialog is not open");
    dialog->close();
    return QString();
}

QString ScriptRunner::apply(const QString&)
{
    const QString problem = press(m_host->dialog()->applyButton(), QStringLiteral("Apply"), true);
    // The test below relies on the wording of unusable(): a change to "is disabled" there would
    // lose the added explanation.
    return problem.endsWith(QLatin1String("disabled"))
               ? problem + QStringLiteral(": nothing differs from the last save")
               : problem;
}

QString ScriptRunner::ok(const QString&)
{
    return press(m_host->dialog()->okButton(), QStringLiteral("OK"), true);
}

QString ScriptRunner::cancel(const QString&)
{
    // Cancel is not expected to save, so it writes no report.
    return press(m_host->dialog()->cancelButton(), QStringLiteral("Cancel"), false);
}

QString ScriptRunner::describe(const QString&)
{
    // Takes in what arrived since the last line; for the first line of a script nothing has
    // settled yet.
    settle();
    write(PageDescription::describe(m_host->dialog()));
    return QString();
}

QString ScriptRunner::click(const QString& which)
{
    const PageProbe probe(m_host->dialog()->container());
    // clickArgument() lets through "ras" and "ndis" only, so anything else here is NDIS.
    const bool ras = which == QLatin1String("ras");
    QRadioButton* button = ras ? probe.rasButton() : probe.ndisButton();
    const QString what =
        ras ? QStringLiteral("dial-up (RAS) button") : QStringLiteral("NDIS button");
    const QString problem = unusable(button, what);
    if (problem.isEmpty())
        button->click();
    return problem;
}

QString ScriptRunner::select(const QString& argument)
{
    const PageProbe probe(m_host->dialog()->container());
    const bool ip = firstWord(argument) == QLatin1String("ip");
    const QString entry = afterFirstWord(argument);
    QComboBox* box = ip ? probe.ipTypeBox() : probe.profileBox();
    const QString what = ip ? QStringLiteral("IP type list") : QStringLiteral("profile list");
    const QString problem = unusable(box, what);
    if (!problem.isEmpty())
        return problem;
    // The whole text must match the entry as shown: "IPv4" does not pick "IPv4v6". After a
    // language change a translated entry needs its new text.
    const int index = box->findText(entry, Qt::MatchExactly);
    if (index < 0)
        return QStringLiteral("the %1 offers no '%2' (it offers: %3)")
            .arg(what, entry, PageProbe::entries(box).join(QStringLiteral(", ")));
    // This emits currentIndexChanged but not activated, which Qt keeps for a choice made by the
    // user.
    box->setCurrentIndex(index);
    return QString();
}

QString ScriptRunner::setLanguage(const QString& code)
{
    // The check knows the code, but its translations can still fail to load.
    return m_host->setLanguage(code) ? QString()
                                     : QStringLiteral("no translations for '%1'").arg(code);
}

QString ScriptRunner::wait(const QString& milliseconds)
{
    // An event loop instead of a sleep: the dialog, timers and device events go on working during
    // the wait. With 0 it ends as soon as the timer is handled.
    QEventLoop loop;
    QTimer::singleShot(milliseconds.toInt(), &loop, &QEventLoop::quit);
    loop.exec();
    return QString();
}

QString ScriptRunner::setCard(const QString& status)
{
    int value = 0;
    // The result can be ignored, as cardArgument() accepted the same text against the same table;
    // the other setters rely on their checks likewise.
    valueOf(CardWords, status, &value);
    DevSrvSim::setDevStatus(value);
    return QString();
}

QString ScriptRunner::setDialMode(const QString& mode)
{
    int value = 0;
    valueOf(DialModeWords, mode, &value);
    DevSrvSim::setDialMode(value);
    return QString();
}

QString ScriptRunner::setDialType(const QString& dialType)
{
    int value = 0;
    valueOf(DialTypeWords, dialType, &value);
    DevSrvSim::setDialType(value);
    return QString();
}

QString ScriptRunner::setFailure(const QString& argument)
{
    int query = 0;
    valueOf(QueryWords, firstWord(argument), &query, false);
    // The cast is sound because the value comes from QueryWords; a code of 0 makes the query
    // succeed again.
    DevSrvSim::setFailure(DevSrvSim::Query(query), afterFirstWord(argument).toInt());
    return QString();
}

// As the dial-up plug-in would: the state changes, then the host passes the notification on.
QString ScriptRunner::setDialup(const QString& state)
{
    SiblingSet* siblings = m_host->siblings();
    if (!siblings)
        return QStringLiteral("the platform has no dial-up plug-in");
    const bool connected = state == QLatin1String("connected");
    // Both states are set before the notification, so whoever asks in answer to it finds the new
    // state.
    siblings->dialup.setDialupActive(connected);
    siblings->dialup.setConnectionActive(connected);
    m_host->notifyModule(NTF_CONNECTION_STATE_CHANGED);
    return QString();
}

// Delivered on the library's own thread, as a card's event is; the page's reaction is queued
// to this thread and runs in settle().
QString ScriptRunner::postEvent(const QString& code)
{
    DevSrvSim::postEvent(code.toInt());
    // Blocks until the event is delivered or ten seconds have passed; running out of time fails
    // the line.
    return DevSrvSim::waitForDeliveries(DeliveryTimeoutMs)
               ? QString()
               : QStringLiteral("the device library did not deliver event %1").arg(code);
}

QString ScriptRunner::setProfiles(const QString& names)
{
    SiblingSet* siblings = m_host->siblings();
    if (!siblings)
        return QStringLiteral("the platform has no profile plug-in");
    QStringList profiles;
    // Commas separate the names and blanks around them are dropped: "Home, Work,," gives Home and
    // Work. A name with a comma in it cannot be written.
    for (const QString& name : names.split(QLatin1Char(','))) {
        if (!name.trimmed().isEmpty())
            profiles << name.trimmed();
    }
    siblings->netConnect.setProfiles(profiles);
    m_host->notifyModule(NTF_PROFILES_UPDATED);
    return QString();
}

QString ScriptRunner::setDefault(const QString& name)
{
    SiblingSet* siblings = m_host->siblings();
    if (!siblings)
        return QStringLiteral("the platform has no profile plug-in");
    // The name is passed on without a look at the profile list, so a script can set a default that
    // is not in it.
    siblings->netConnect.setDefaultName(name);
    m_host->notifyModule(NTF_PROFILES_UPDATED);
    return QString();
}

// Apply and OK report whether the save reached the settings file.
QString ScriptRunner::press(QPushButton* button, const QString& name, bool reportsSave)
{
    const QString problem = unusable(button, QStringLiteral("%1 button").arg(name));
    if (!problem.isEmpty())
        return problem;
    HostSettingsDialog* dialog = m_host->dialog();
    bool saved = false;
    // Connected before the click, because the save has to be seen while click() runs. The lambda
    // refers to a local variable, so the connection must be gone before this method returns.
    const QMetaObject::Connection connection = QObject::connect(
        dialog, &HostSettingsDialog::settingsSaved, [&saved]() { saved = true; });
    button->click();
    QObject::disconnect(connection);
    if (!reportsSave)
        return QString();
    // The host's answer is about its last save, which may be an earlier one; it counts only if
    // this click saved.
    const bool reachedDisk = saved && m_host->lastSaveReachedDisk();
    QJsonObject report;
    // pageSaved: the module saved its page into the store; reachedDisk: the store's file has
    // it. "saved" is pageSaved's old name, kept for one release.
    report.insert(QStringLiteral("pageSaved"), saved);
    report.insert(QStringLiteral("saved"), saved);
    report.insert(QStringLiteral("reachedDisk"), reachedDisk);
    report.insert(QStringLiteral("settings"), m_host->settingsFile().path());
    if (saved && !reachedDisk)
        report.insert(QStringLiteral("problem"), m_host->settingsFile().problem());
    if (saved && !m_host->lastSaveRefusal().isEmpty())
        report.insert(QStringLiteral("platformProblem"), m_host->lastSaveRefusal());
    // A save that did not happen or did not reach the disk is told in the report and does not fail
    // the line, so the script goes on.
    write(report);
    return QString();
}

// Lets what the action queued (device events, the page's reactions, the store's write, the
// Apply button's state) happen before the next line looks. The system platform's first answer
// comes from the bus, with an event of its own that the deliveries then cover.
void ScriptRunner::settle()
{
    DevSrvSystem::waitUntilAnswered(DeliveryTimeoutMs);
    DevSrvSim::waitForDeliveries(DeliveryTimeoutMs);
    // Handling one event can queue another, so a single pass could stop too early. A reaction that
    // takes more steps than these rounds cover needs a wait line in the script.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Takes the object by value, since it adds the line's fields to its own copy. Without a current
// line, as when the file cannot be read, they are left out.
void ScriptRunner::write(QJsonObject object)
{
    if (m_current) {
        object.insert(QStringLiteral("line"), m_current->number);
        // Empty for a line that could not be decoded, which has a number but no action.
        if (!m_current->action.isEmpty())
            object.insert(QStringLiteral("action"), m_current->action);
    }
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    m_output << QString::fromUtf8(text);
    if (m_stream) {
        // Compact JSON escapes line breaks inside strings, so one object stays on one line.
        fprintf(m_stream, "%s\n", text.constData());
        // Flushed each time, so a program reading through a pipe sees the answer before the next
        // action runs.
        fflush(m_stream);
    }
}

void ScriptRunner::fail(const Line& line, const QString& message)
{
    // For example "tour.txt:3: wait needs milliseconds (0 to 600000)".
    m_errors << QStringLiteral("%1:%2: %3").arg(m_source).arg(line.number).arg(message);
}

// A line that cannot be read: an error, and its JSON line, as a line that fails when it runs.
void ScriptRunner::reject(const Line& line, const QString& message)
{
    fail(line, message);
    // write() takes the number and action from m_current, so it is switched to this line and put
    // back afterwards. The line may be a temporary of the caller, so the pointer must not outlive
    // this call.
    const Line* running = m_current;
    m_current = &line;
    QJsonObject error;
    error.insert(QStringLiteral("error"), message);
    write(error);
    m_current = running;
}
