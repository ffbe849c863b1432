#include "SimulatorPanel.h"

#include "CardControls.h"
#include "DeviceEventButtons.h"
#include "NotificationView.h"
#include "NotifyCodes.h"
#include "ProfileEditor.h"
#include "SiblingSet.h"
#include "TraceView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const int RefreshIntervalMs = 250;
}

SimulatorPanel::SimulatorPanel(SiblingSet* siblings, QWidget* parent)
    : QWidget(parent)
    , m_siblings(siblings)
    , m_card(nullptr)
    , m_events(nullptr)
    , m_profiles(nullptr)
    , m_connection(nullptr)
    , m_language(nullptr)
    , m_openDialog(nullptr)
    , m_traces(nullptr)
    , m_notifications(nullptr)
    , m_refresh(new QTimer(this))
{
    setObjectName(QStringLiteral("SimulatorPanel"));
    setWindowTitle(QStringLiteral("Simulated platform"));
    QHBoxLayout* layout = new QHBoxLayout(this);
    layout->addWidget(buildControls());
    layout->addWidget(buildViews(), 1);
    resize(1000, 640);

    // The stand-ins have no change signals; what the module did to them shows up here.
    m_refresh->setInterval(RefreshIntervalMs);
    connect(m_refresh, &QTimer::timeout, this, &SimulatorPanel::refresh);
    m_refresh->start();
}

CardControls* SimulatorPanel::card() const
{
    return m_card;
}

DeviceEventButtons* SimulatorPanel::events() const
{
    return m_events;
}

ProfileEditor* SimulatorPanel::profiles() const
{
    return m_profiles;
}

QCheckBox* SimulatorPanel::connectionSwitch() const
{
    return m_connection;
}

QComboBox* SimulatorPanel::languageBox() const
{
    return m_language;
}

TraceView* SimulatorPanel::traces() const
{
    return m_traces;
}

NotificationView* SimulatorPanel::notifications() const
{
    return m_notifications;
}

QList<QPair<QString, QString>> SimulatorPanel::languages()
{
    return {{QStringLiteral("en"), QStringLiteral("English")},
            {QStringLiteral("de"), QStringLiteral("Deutsch")},
            {QStringLiteral("zh_CN"), QString::fromUtf8("简体中文")}};
}

void SimulatorPanel::selectLanguage(const QString& code)
{
    if (!m_language)
        return;
    const QSignalBlocker blocker(m_language);
    const int index = m_language->findData(code);
    if (index >= 0)
        m_language->setCurrentIndex(index);
}

void SimulatorPanel::refresh()
{
    if (m_profiles)
        m_profiles->refresh();
    if (m_notifications)
        m_notifications->refresh();
}

void SimulatorPanel::setConnectionActive(bool active)
{
    if (!m_siblings)
        return;
    m_siblings->dialup.setDialupActive(active);
    m_siblings->dialup.setConnectionActive(active);
    emit notifyModule(NTF_CONNECTION_STATE_CHANGED);
}

void SimulatorPanel::chooseLanguage(int index)
{
    if (m_language && index >= 0)
        emit languageChosen(m_language->itemData(index).toString());
}

QWidget* SimulatorPanel::buildControls()
{
    QWidget* controls = new QWidget(this);
    m_card = new CardControls(controls);
    m_events = new DeviceEventButtons(controls);
    m_connection = new QCheckBox(QStringLiteral("Dial-up connection active"), controls);
    m_language = new QComboBox(controls);
    for (const QPair<QString, QString>& language : languages())
        m_language->addItem(language.second, language.first);
    m_profiles = new ProfileEditor(m_siblings ? &m_siblings->netConnect : nullptr, controls);
    m_openDialog = new QPushButton(QStringLiteral("Open the settings dialog"), controls);

    QLabel* hint = new QLabel(QStringLiteral("Card changes reach the page with a device event."),
                              controls);
    hint->setWordWrap(true);
    QFormLayout* language = new QFormLayout;
    language->addRow(QStringLiteral("Language:"), m_language);

    QVBoxLayout* layout = new QVBoxLayout(controls);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);
    layout->addWidget(hint);
    layout->addWidget(m_events);
    layout->addWidget(m_connection);
    layout->addLayout(language);
    layout->addWidget(m_profiles);
    layout->addStretch(1);
    layout->addWidget(m_openDialog);

    connect(m_connection, &QCheckBox::toggled, this, &SimulatorPanel::setConnectionActive);
    connect(m_language, QOverload<int>::of(&QComboBox::activated), this,
            &SimulatorPanel::chooseLanguage);
    connect(m_profiles, &ProfileEditor::changed, this,
            [this]() { emit notifyModule(NTF_PROFILES_UPDATED); });
    connect(m_openDialog, &QPushButton::clicked, this, &SimulatorPanel::openDialogRequested);
    return controls;
}

QWidget* SimulatorPanel::buildViews()
{
    QWidget* views = new QWidget(this);
    m_traces = new TraceView(views);
    m_notifications = new NotificationView(m_siblings, views);
    m_notifications->setMaximumHeight(140);
    QPushButton* clear = new QPushButton(QStringLiteral("Clear"), views);

    QHBoxLayout* traceHeader = new QHBoxLayout;
    traceHeader->addWidget(new QLabel(QStringLiteral("Module traces (D debug, W warning):"),
                                      views), 1);
    traceHeader->addWidget(clear);
    QVBoxLayout* layout = new QVBoxLayout(views);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(traceHeader);
    layout->addWidget(m_traces, 1);
    layout->addWidget(new QLabel(QStringLiteral("Notifications the sibling stand-ins received:"),
                                 views));
    layout->addWidget(m_notifications);
    connect(clear, &QPushButton::clicked, m_traces, &TraceView::clearLines);
    return views;
}
