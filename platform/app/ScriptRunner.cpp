#include "ScriptRunner.h"

#include "DevSrvSim.h"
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

const int DeliveryTimeoutMs = 10000;
const int LongestWaitMs = 600000;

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

// A word of the table, or a number; false when it is neither.
template <size_t N> bool valueOf(const Word (&words)[N], const QString& text, int* value)
{
    for (const Word& word : words) {
        if (text == QLatin1String(word.word)) {
            *value = word.value;
            return true;
        }
    }
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (isNumber)
        *value = number;
    return isNumber;
}

template <size_t N> bool isWord(const Word (&words)[N], const QString& text)
{
    for (const Word& word : words) {
        if (text == QLatin1String(word.word))
            return true;
    }
    return false;
}

const char* const PageActions[] = {"open",  "apply",    "ok",     "cancel",  "close",
                                   "describe", "click", "select", "language", "wait"};
const char* const PlatformActions[] = {"card",   "dialmode", "dialtype", "fail",
                                       "dialup", "event",    "profiles", "default"};

template <size_t N> bool contains(const char* const (&names)[N], const QString& name)
{
    for (const char* known : names) {
        if (name == QLatin1String(known))
            return true;
    }
    return false;
}

QString firstWord(const QString& text)
{
    return text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

QString afterFirstWord(const QString& text)
{
    return text.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty).trimmed();
}

bool isControlUsable(const QWidget* widget, const QString& what, QString* problem)
{
    if (!widget) {
        *problem = QStringLiteral("there is no %1: the page has not been shown").arg(what);
        return false;
    }
    if (!widget->isVisible()) {
        *problem = QStringLiteral("the %1 is not shown").arg(what);
        return false;
    }
    if (!widget->isEnabled()) {
        *problem = QStringLiteral("the %1 is disabled").arg(what);
        return false;
    }
    return true;
}

} // namespace

ScriptRunner::ScriptRunner(HostApp* host, bool simulated)
    : m_host(host)
    , m_simulated(simulated)
    , m_stream(nullptr)
{
}

bool ScriptRunner::load(const QString& text, const QString& sourceName)
{
    m_source = sourceName;
    m_lines.clear();
    m_errors.clear();
    const QStringList texts = text.split(QLatin1Char('\n'));
    for (int i = 0; i < texts.size(); ++i) {
        const QString content = texts.at(i).trimmed();
        if (content.isEmpty() || content.startsWith(QLatin1Char('#')))
            continue;
        const Line line = {i + 1, firstWord(content), afterFirstWord(content)};
        const QString problem = checkLine(line);
        if (problem.isEmpty())
            m_lines.append(line);
        else
            fail(line, problem);
    }
    return m_errors.isEmpty();
}

bool ScriptRunner::loadFile(const QString& path)
{
    const bool standardInput = path == QLatin1String("-");
    const QString name = standardInput ? QStringLiteral("<stdin>") : path;
    QFile file(standardInput ? QString() : path);
    const bool opened = standardInput ? file.open(stdin, QIODevice::ReadOnly | QIODevice::Text)
                                      : file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (!opened) {
        m_errors = QStringList() << QStringLiteral("%1: cannot be read: %2")
                                        .arg(name, file.errorString());
        return false;
    }
    return load(QString::fromUtf8(file.readAll()), name);
}

bool ScriptRunner::run()
{
    if (!m_errors.isEmpty())
        return false;
    for (const Line& line : m_lines) {
        const QString problem = perform(line);
        if (!problem.isEmpty()) {
            fail(line, problem);
            QJsonObject error;
            error.insert(QStringLiteral("error"), problem);
            write(line, error);
            return false;
        }
    }
    return true;
}

void ScriptRunner::setOutput(FILE* stream)
{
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

// What can be told from the line alone, before anything runs.
QString ScriptRunner::checkLine(const Line& line) const
{
    const QString& action = line.action;
    const QString& argument = line.argument;
    const bool platformAction = contains(PlatformActions, action);
    if (!contains(PageActions, action) && !platformAction)
        return QStringLiteral("unknown action '%1'").arg(action);
    if (platformAction && !m_simulated)
        return QStringLiteral("'%1' drives the simulated platform: run with --backend simulated")
            .arg(action);

    const bool bare = action == QLatin1String("open") || action == QLatin1String("apply")
                      || action == QLatin1String("ok") || action == QLatin1String("cancel")
                      || action == QLatin1String("close") || action == QLatin1String("describe");
    if (bare)
        return argument.isEmpty() ? QString()
                                  : QStringLiteral("'%1' takes no argument").arg(action);
    int value = 0;
    if (action == QLatin1String("click"))
        return argument == QLatin1String("ras") || argument == QLatin1String("ndis")
                   ? QString()
                   : QStringLiteral("click what? ras or ndis");
    if (action == QLatin1String("select")) {
        const QString what = firstWord(argument);
        if (what != QLatin1String("ip") && what != QLatin1String("profile"))
            return QStringLiteral("select what? ip <entry> or profile <name>");
        return afterFirstWord(argument).isEmpty() && what == QLatin1String("ip")
                   ? QStringLiteral("select ip needs the entry's text")
                   : QString();
    }
    if (action == QLatin1String("language"))
        return QStringList({"en", "de", "zh_CN"}).contains(argument)
                   ? QString()
                   : QStringLiteral("language en, de or zh_CN, not '%1'").arg(argument);
    if (action == QLatin1String("wait")) {
        bool isNumber = false;
        const int ms = argument.toInt(&isNumber);
        return isNumber && ms >= 0 && ms <= LongestWaitMs
                   ? QString()
                   : QStringLiteral("wait needs milliseconds (0 to %1)").arg(LongestWaitMs);
    }
    if (action == QLatin1String("card"))
        return valueOf(CardWords, argument, &value)
                   ? QString()
                   : QStringLiteral("card present, absent or a status number");
    if (action == QLatin1String("dialmode"))
        return valueOf(DialModeWords, argument, &value)
                   ? QString()
                   : QStringLiteral("dialmode none, ras, ras+ndis or a number");
    if (action == QLatin1String("dialtype"))
        return valueOf(DialTypeWords, argument, &value)
                   ? QString()
                   : QStringLiteral("dialtype all, ipv4, ipv6, ipv4v6 or a number");
    if (action == QLatin1String("fail")) {
        bool isNumber = false;
        afterFirstWord(argument).toInt(&isNumber);
        return isWord(QueryWords, firstWord(argument)) && isNumber
                   ? QString()
                   : QStringLiteral("fail status|dialmode|dialtype <code> (0: succeed again)");
    }
    if (action == QLatin1String("dialup"))
        return argument == QLatin1String("connected") || argument == QLatin1String("disconnected")
                   ? QString()
                   : QStringLiteral("dialup connected or disconnected");
    if (action == QLatin1String("event")) {
        bool isNumber = false;
        argument.toInt(&isNumber);
        return isNumber ? QString() : QStringLiteral("event needs a number (6011, 6014, 6016)");
    }
    if (action == QLatin1String("default") && argument.isEmpty())
        return QStringLiteral("default needs a profile name");
    return QString();
}

QString ScriptRunner::perform(const Line& line)
{
    HostSettingsDialog* dialog = m_host ? m_host->dialog() : nullptr;
    if (!dialog)
        return QStringLiteral("the host has no settings dialog");
    const QString problem = contains(PlatformActions, line.action) ? performPlatformAction(line)
                                                                   : performPageAction(line);
    settle();
    if (problem.isEmpty() && line.action == QLatin1String("describe"))
        write(line, PageDescription::describe(dialog));
    return problem;
}

QString ScriptRunner::performPageAction(const Line& line)
{
    HostSettingsDialog* dialog = m_host->dialog();
    if (line.action == QLatin1String("open")) {
        dialog->open();
        return QString();
    }
    if (line.action == QLatin1String("close")) {
        if (!dialog->isVisible())
            return QStringLiteral("the dialog is not open");
        dialog->close();
        return QString();
    }
    if (line.action == QLatin1String("apply") || line.action == QLatin1String("ok")
        || line.action == QLatin1String("cancel"))
        return press(line);
    if (line.action == QLatin1String("click"))
        return click(line.argument);
    if (line.action == QLatin1String("select"))
        return select(line.argument);
    if (line.action == QLatin1String("language"))
        return setLanguage(line.argument);
    if (line.action == QLatin1String("wait"))
        wait(line.argument.toInt());
    return QString();
}

QString ScriptRunner::performPlatformAction(const Line& line)
{
    int value = 0;
    if (line.action == QLatin1String("card") && valueOf(CardWords, line.argument, &value))
        DevSrvSim::setDevStatus(value);
    else if (line.action == QLatin1String("dialmode")
             && valueOf(DialModeWords, line.argument, &value))
        DevSrvSim::setDialMode(value);
    else if (line.action == QLatin1String("dialtype")
             && valueOf(DialTypeWords, line.argument, &value))
        DevSrvSim::setDialType(value);
    else if (line.action == QLatin1String("fail")
             && valueOf(QueryWords, firstWord(line.argument), &value))
        DevSrvSim::setFailure(static_cast<DevSrvSim::Query>(value),
                              afterFirstWord(line.argument).toInt());
    else if (line.action == QLatin1String("dialup"))
        return setDialup(line.argument == QLatin1String("connected"));
    else if (line.action == QLatin1String("event"))
        return postEvent(line.argument.toInt());
    else if (line.action == QLatin1String("profiles"))
        return setProfiles(line.argument);
    else if (line.action == QLatin1String("default"))
        return setDefault(line.argument);
    return QString();
}

QString ScriptRunner::click(const QString& which)
{
    const PageProbe probe(m_host->dialog()->container());
    const bool ras = which == QLatin1String("ras");
    QRadioButton* button = ras ? probe.rasButton() : probe.ndisButton();
    QString problem;
    if (!isControlUsable(button, ras ? QStringLiteral("dial-up (RAS) button")
                                     : QStringLiteral("NDIS button"),
                         &problem))
        return problem;
    button->click();
    return QString();
}

QString ScriptRunner::select(const QString& argument)
{
    const PageProbe probe(m_host->dialog()->container());
    const bool ip = firstWord(argument) == QLatin1String("ip");
    const QString entry = afterFirstWord(argument);
    QComboBox* box = ip ? probe.ipTypeBox() : probe.profileBox();
    const QString what = ip ? QStringLiteral("IP type list") : QStringLiteral("profile list");
    QString problem;
    if (!isControlUsable(box, what, &problem))
        return problem;
    const int index = box->findText(entry, Qt::MatchExactly);
    if (index < 0)
        return QStringLiteral("the %1 offers no '%2' (it offers: %3)")
            .arg(what, entry, PageProbe::entries(box).join(QStringLiteral(", ")));
    box->setCurrentIndex(index);
    return QString();
}

// Apply and OK report whether the save reached the settings file.
QString ScriptRunner::press(const Line& line)
{
    HostSettingsDialog* dialog = m_host->dialog();
    QPushButton* button = line.action == QLatin1String("apply") ? dialog->applyButton()
                          : line.action == QLatin1String("ok")  ? dialog->okButton()
                                                                : dialog->cancelButton();
    QString problem;
    if (!isControlUsable(button, QStringLiteral("%1 button").arg(line.action), &problem))
        return line.action == QLatin1String("apply") && button && button->isVisible()
                   ? problem + QStringLiteral(": nothing differs from the last save")
                   : problem;
    bool saved = false;
    const QMetaObject::Connection connection = QObject::connect(
        dialog, &HostSettingsDialog::settingsSaved, [&saved]() { saved = true; });
    button->click();
    QObject::disconnect(connection);
    if (line.action == QLatin1String("cancel"))
        return QString();
    QJsonObject report;
    report.insert(QStringLiteral("saved"), saved);
    report.insert(QStringLiteral("reachedDisk"), saved && m_host->lastSaveReachedDisk());
    report.insert(QStringLiteral("settings"), m_host->settingsFile().path());
    if (saved && !m_host->lastSaveReachedDisk())
        report.insert(QStringLiteral("problem"), m_host->settingsFile().problem());
    write(line, report);
    return QString();
}

QString ScriptRunner::setLanguage(const QString& code)
{
    return m_host->setLanguage(code) ? QString()
                                     : QStringLiteral("no translations for '%1'").arg(code);
}

QString ScriptRunner::setDialup(bool connected)
{
    SiblingSet* siblings = m_host->siblings();
    if (!siblings)
        return QStringLiteral("the platform has no dial-up plug-in");
    siblings->dialup.setDialupActive(connected);
    siblings->dialup.setConnectionActive(connected);
    m_host->notifyModule(NTF_CONNECTION_STATE_CHANGED);
    return QString();
}

QString ScriptRunner::setProfiles(const QString& argument)
{
    SiblingSet* siblings = m_host->siblings();
    if (!siblings)
        return QStringLiteral("the platform has no profile plug-in");
    QStringList names;
    for (const QString& name : argument.split(QLatin1Char(','))) {
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    }
    siblings->netConnect.setProfiles(names);
    m_host->notifyModule(NTF_PROFILES_UPDATED);
    return QString();
}

QString ScriptRunner::setDefault(const QString& name)
{
    SiblingSet* siblings = m_host->siblings();
    if (!siblings)
        return QStringLiteral("the platform has no profile plug-in");
    siblings->netConnect.setDefaultName(name);
    m_host->notifyModule(NTF_PROFILES_UPDATED);
    return QString();
}

// Delivered on the library's own thread, as a card would; the page's reaction is queued here.
QString ScriptRunner::postEvent(int event)
{
    DevSrvSim::postEvent(event);
    return DevSrvSim::waitForDeliveries(DeliveryTimeoutMs)
               ? QString()
               : QStringLiteral("the device library did not deliver event %1").arg(event);
}

void ScriptRunner::wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets what the action queued (device events, the store's write, repaints) happen before the
// next line looks.
void ScriptRunner::settle()
{
    if (m_simulated)
        DevSrvSim::waitForDeliveries(DeliveryTimeoutMs);
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void ScriptRunner::write(const Line& line, QJsonObject object)
{
    object.insert(QStringLiteral("line"), line.number);
    object.insert(QStringLiteral("action"), line.action);
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    m_output << QString::fromUtf8(text);
    if (m_stream) {
        fprintf(m_stream, "%s\n", text.constData());
        fflush(m_stream);
    }
}

void ScriptRunner::fail(const Line& line, const QString& message)
{
    m_errors << QStringLiteral("%1:%2: %3").arg(m_source).arg(line.number).arg(message);
}
