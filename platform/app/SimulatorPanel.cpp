// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "SimulatorPanel.h"

#include "CardControls.h"
#include "DevSrvSystem.h"
#include "DeviceEventButtons.h"
#include "NotificationView.h"
#include "NotifyCodes.h"
#include "ProfileEditor.h"
#include "SiblingSet.h"
#include "SystemStatusPanel.h"
#include "TraceView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Lays out control tabs above view tabs, with a language row below, and turns what the user does
// there into changes of the shared sibling state and into signals for the host. Changes in the
// other direction are polled by a timer that refreshes the profiles and the notifications. Which
// controls exist depends on the platform's back end, so some member widgets can stay null.
// Placement runs in two passes, the first with a guessed window frame and the second with the
// measured one. Each resize shares the height out again until the user drags the divider.
const int RefreshIntervalMs = 250;
// Tall enough for the card tab and a dozen trace lines, narrow enough to sit beside the dialog
// on a 1366 x 768 screen.
const QSize PreferredSize(620, 740);
// Percentage of the splitter's height the controls may claim even when that leaves fewer trace
// rows than TraceRowsWanted.
const int ControlsShare = 60;
const int TraceRowsWanted = 10;
// Paint or activation events after the first show on which to look for the frame.
const int MaxFrameChecks = 5;

struct Span
{
    int start;
    int length;
};

// One axis of SimulatorPanel::fittedGeometry: [low, high) is the available range.
Span fitSpan(int place, int wanted, int minimum, int low, int high)
{
    // The length is capped first, so a window larger than the range fills it. With a range of 0 to
    // 1366, a wanted length of 620 and a place of 1000, 366 remain: a minimum of 300 keeps the
    // start at 1000 and cuts the length to 366, while a minimum of 400 moves the start to 746 and
    // keeps 620.
    const int length = qMin(wanted, high - low);
    const int start = qMax(place, low);
    if (high - start >= length)
        return {start, length};
    // A minimum above the capped length cannot be met and counts as that length, so the window
    // then moves instead of shrinking.
    if (high - start >= qMin(minimum, length))
        return {start, high - start};
    return {high - length, length};
}

} // namespace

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
    , m_warningsOnly(nullptr)
    , m_notifications(nullptr)
    , m_controlTabs(nullptr)
    , m_viewTabs(nullptr)
    , m_splitter(nullptr)
    , m_refresh(nullptr)
    , m_fitted(false)
    , m_frameChecks(0)
    , m_userSplit(false)
{
    // Children are made here, not above: making one sends the panel events that read members.
    m_controlTabs = new QTabWidget(this);
    m_viewTabs = new QTabWidget(this);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_refresh = new QTimer(this);
    setObjectName(QStringLiteral("SimulatorPanel"));
    setWindowTitle(QStringLiteral("Simulated platform"));

    // Has to run before the connection to m_profiles below, as it makes that editor.
    buildControlTabs();
    buildViewTabs();
    m_splitter->addWidget(m_controlTabs);
    m_splitter->addWidget(m_viewTabs);
    m_splitter->setChildrenCollapsible(false);
    // The signal comes from dragging the handle, not from setSizes(), so balanceSplitter() does
    // not switch itself off.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this]() { m_userSplit = true; });
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(buildBottomRow());
    resize(PreferredSize);

    connect(m_profiles, &ProfileEditor::changed, this,
            [this]() { emit notifyModule(NTF_PROFILES_UPDATED); });
    // The stand-ins have no change signals; what the module did to them shows up here.
    m_refresh->setInterval(RefreshIntervalMs);
    connect(m_refresh, &QTimer::timeout, this, &SimulatorPanel::refresh);
    m_refresh->start();
}

// Null on the "modemmanager" back end, where buildCardTab() is not called; the same holds for
// events() and connectionSwitch(), so callers have to check.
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

QCheckBox* SimulatorPanel::warningsOnlyBox() const
{
    return m_warningsOnly;
}

NotificationView* SimulatorPanel::notifications() const
{
    return m_notifications;
}

QPushButton* SimulatorPanel::openDialogButton() const
{
    return m_openDialog;
}

QTabWidget* SimulatorPanel::controlTabs() const
{
    return m_controlTabs;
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
    // Keeps a selection made by code from being signalled as a change. A code that is not in the
    // list leaves the selection as it is.
    const QSignalBlocker blocker(m_language);
    const int index = m_language->findData(code);
    if (index >= 0)
        m_language->setCurrentIndex(index);
}

QSize SimulatorPanel::preferredSize()
{
    return PreferredSize;
}

// Adds the frame to both sizes, then fits each axis on its own. With margins of 2, 24, 2 and 2, a
// client of 620 x 740 counts as 624 x 766. Placed at y 30 in an available height of 728 that
// starts at 0, it has 698 left and is cut to that if the minimum allows; otherwise it moves up to
// 0 and takes all 728.
QRect SimulatorPanel::fittedGeometry(const QRect& wanted, const QSize& minimum,
                                     const QRect& available, const QMargins& frame)
{
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize wantedFrame = wanted.size() + frameSize;
    const QSize minimumFrame = minimum + frameSize;
    // The end is computed as left plus width because QRect::right() is one less, and fitSpan()
    // expects an exclusive end.
    const Span x = fitSpan(wanted.x(), wantedFrame.width(), minimumFrame.width(), available.left(),
                           available.left() + available.width());
    const Span y = fitSpan(wanted.y(), wantedFrame.height(), minimumFrame.height(),
                           available.top(), available.top() + available.height());
    return QRect(x.start, y.start, x.length, y.length);
}

void SimulatorPanel::refresh()
{
    if (m_profiles)
        m_profiles->refresh();
    if (m_notifications)
        m_notifications->refresh();
}

void SimulatorPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored,
    // and must not place the panel again. The size is stored before fitting so that the second
    // pass starts from it and not from one already cut down.
    if (!m_fitted && !event->spontaneous()) {
        m_fitted = true;
        m_wantedSize = size();
        // The window manager's frame is not known before the first show: reckon with a title
        // bar, and fit again once the frame is there (see event()).
        const int titleBar = style() ? style()->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
        fitToScreen(QMargins(2, qMax(titleBar, 20) + 4, 2, 2));
    }
}

// The frame is there by the time the window is first painted or activated.
bool SimulatorPanel::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    const QEvent::Type type = event->type();
    // Several events get a try because the margins may still be zero at the first. The zero timer
    // lets the current paint or activation finish before the window is moved and resized.
    if (m_fitted && m_frameChecks < MaxFrameChecks
        && (type == QEvent::Paint || type == QEvent::WindowActivate)) {
        ++m_frameChecks;
        QTimer::singleShot(0, this, &SimulatorPanel::fitToFrame);
    }
    return result;
}

void SimulatorPanel::fitToFrame()
{
    // A count above MaxFrameChecks marks the work as done: event() counts no further than 5,
    // success below sets 6, and checks still queued by then end here.
    if (m_frameChecks > MaxFrameChecks || !isVisible())
        return;
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    // Zero margins mean that no frame is known yet, so the count stays as it is and a later event
    // may try again.
    if (margins.isNull())
        return;
    m_frameChecks = MaxFrameChecks + 1;
    fitToScreen(margins);
}

void SimulatorPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_userSplit)
        balanceSplitter();
}

void SimulatorPanel::setConnectionActive(bool active)
{
    if (!m_siblings)
        return;
    // Both states are set before the signal, so that a module asking for them when notified finds
    // the new values.
    m_siblings->dialup.setDialupActive(active);
    m_siblings->dialup.setConnectionActive(active);
    emit notifyModule(NTF_CONNECTION_STATE_CHANGED);
}

// Runs on activated(), which a user's choice emits and setCurrentIndex() does not. The item's data
// is the language code; its text is only the name shown.
void SimulatorPanel::chooseLanguage(int index)
{
    if (m_language && index >= 0)
        emit languageChosen(m_language->itemData(index).toString());
}

void SimulatorPanel::buildControlTabs()
{
    m_profiles = new ProfileEditor(m_siblings ? &m_siblings->netConnect : nullptr, this);
    // On the system platform the card is the machine's: shown, not driven.
    if (QLatin1String(DevSrvSystem::backendName()) == QLatin1String("modemmanager")) {
        setWindowTitle(QStringLiteral("System platform"));
        m_controlTabs->addTab(scrolled(new SystemStatusPanel(this)), QStringLiteral("&Modem"));
        m_controlTabs->setTabToolTip(0, QStringLiteral("What ModemManager reports, read-only"));
    } else {
        // Must precede the next page, since buildCardTab() makes the m_card whose failure group
        // goes there. Tool tips are set by position, so index 1 depends on this order too.
        m_controlTabs->addTab(scrolled(buildCardTab()), QStringLiteral("&Card and connection"));
        m_controlTabs->addTab(scrolled(m_card->failureGroup()), QStringLiteral("&Failures"));
        m_controlTabs->setTabToolTip(1, QStringLiteral("Device queries that fail"));
    }
    m_controlTabs->addTab(scrolled(m_profiles), QStringLiteral("&Profiles"));
}

void SimulatorPanel::buildViewTabs()
{
    // Made before buildTraceCorner() runs, which connects its controls to this view.
    m_traces = new TraceView(this);
    m_notifications = new NotificationView(m_siblings, this);
    m_viewTabs->addTab(m_traces, QStringLiteral("&Traces"));
    m_viewTabs->setTabToolTip(0, QStringLiteral("The module's newest %1 trace lines: D debug, "
                                                "W warning. A line's tool tip shows it whole.")
                                     .arg(TraceView::Capacity));
    m_viewTabs->addTab(m_notifications, QStringLiteral("&Notifications"));
    m_viewTabs->setTabToolTip(1, QStringLiteral("Notifications the sibling stand-ins received"));
    m_viewTabs->setCornerWidget(buildTraceCorner());
    // The corner's controls act on the traces alone, so they are disabled while another page is in
    // front. Traces is page 0 and current at first, which matches the corner's initial enabled
    // state.
    connect(m_viewTabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_viewTabs && m_viewTabs->cornerWidget())
            m_viewTabs->cornerWidget()->setEnabled(index == 0);
    });
}

QWidget* SimulatorPanel::buildCardTab()
{
    QWidget* tab = new QWidget(this);
    m_card = new CardControls(tab);
    m_events = new DeviceEventButtons(tab);
    m_connection = new QCheckBox(QStringLiteral("&Dial-up connection active"), tab);
    m_connection->setToolTip(QStringLiteral(
        "The dial-up plug-in reports an active connection, and the module is told so."));

    QVBoxLayout* layout = new QVBoxLayout(tab);
    layout->addWidget(m_card);
    layout->addWidget(m_events);
    layout->addWidget(m_connection);
    layout->addStretch(1);

    connect(m_card, &CardControls::eventDue, m_events, &DeviceEventButtons::post);
    // toggled() also fires when code changes the box, so setChecked() takes the same path as a
    // click.
    connect(m_connection, &QCheckBox::toggled, this, &SimulatorPanel::setConnectionActive);
    return tab;
}

// Beside the view tabs: what applies to the trace view.
QWidget* SimulatorPanel::buildTraceCorner()
{
    QWidget* corner = new QWidget(this);
    m_warningsOnly = new QCheckBox(QStringLiteral("&Warnings only"), corner);
    m_warningsOnly->setToolTip(QStringLiteral("Show only the module's warnings."));
    QPushButton* clear = new QPushButton(QStringLiteral("Cl&ear"), corner);
    clear->setToolTip(QStringLiteral("Forget the trace lines shown so far."));
    QHBoxLayout* layout = new QHBoxLayout(corner);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->addWidget(m_warningsOnly);
    layout->addWidget(clear);

    connect(m_warningsOnly, &QCheckBox::toggled, m_traces, &TraceView::setWarningsOnly);
    connect(clear, &QPushButton::clicked, m_traces, &TraceView::clearLines);
    return corner;
}

QWidget* SimulatorPanel::buildBottomRow()
{
    QWidget* row = new QWidget(this);
    m_language = new QComboBox(row);
    for (const QPair<QString, QString>& language : languages())
        m_language->addItem(language.second, language.first);
    m_language->setToolTip(QStringLiteral("The language of the host and of the module's page."));
    QLabel* caption = new QLabel(QStringLiteral("&Language:"), row);
    caption->setBuddy(m_language);
    m_openDialog = new QPushButton(QStringLiteral("&Open the settings dialog"), row);
    m_openDialog->setToolTip(QStringLiteral("Shows the settings dialog again and raises it."));

    QHBoxLayout* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(m_language);
    layout->addStretch(1);
    layout->addWidget(m_openDialog);

    connect(m_language, QOverload<int>::of(&QComboBox::activated), this,
            &SimulatorPanel::chooseLanguage);
    connect(m_openDialog, &QPushButton::clicked, this, &SimulatorPanel::openDialogRequested);
    return row;
}

// The area takes ownership of the contents but has no parent itself; the caller must hand it on,
// as addTab() does here.
QWidget* SimulatorPanel::scrolled(QWidget* contents)
{
    QScrollArea* area = new QScrollArea;
    area->setWidget(contents);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

void SimulatorPanel::fitToScreen(const QMargins& frame)
{
    const QScreen* screen = this->screen();
    if (!screen || !isWindow())
        return;
    // For a window, pos() and move() include the frame while resize() does not, so the margins are
    // taken off the fitted size at the end.
    const QRect fitted = fittedGeometry(QRect(pos(), m_wantedSize), minimumSizeHint(),
                                        screen->availableGeometry(), frame);
    move(fitted.topLeft());
    resize(fitted.size().shrunkBy(frame));
}

void SimulatorPanel::balanceSplitter()
{
    if (!m_splitter || !m_controlTabs || !m_viewTabs || !m_traces)
        return;
    // With 700 to share, 240 wanted by the views and 500 by the controls, the controls get 460, as
    // that exceeds their 60 percent share of 420. With only 500 to share, 260 would remain, so the
    // share of 300 applies and the views get 200. Controls that want less than their limit get
    // just what they want.
    const int total = m_splitter->height() - m_splitter->handleWidth();
    const int viewsOverhead = m_viewTabs->minimumSizeHint().height()
                              - m_traces->minimumSizeHint().height() + 2 * m_traces->frameWidth();
    const int viewsWanted = viewsOverhead + TraceRowsWanted * m_traces->rowHeight();
    const int controls = qMin(controlsHeightWanted(),
                              qMax(total - viewsWanted, total * ControlsShare / 100));
    m_splitter->setSizes({controls, total - controls});
}

// The tab bar and frame, and the tallest tab's contents at the size they ask for.
int SimulatorPanel::controlsHeightWanted() const
{
    int contents = 0;
    int overhead = m_controlTabs->minimumSizeHint().height();
    for (int index = 0; index < m_controlTabs->count(); ++index) {
        const QScrollArea* area = qobject_cast<QScrollArea*>(m_controlTabs->widget(index));
        if (!area || !area->widget())
            continue;
        // The tab widget's minimum includes its largest page minimum, so the smallest difference
        // is the tab bar and frame alone. With a minimum of 130 and pages of 70 and 100, the
        // overhead is 30; contents of 400 then make 430.
        overhead = qMin(overhead, m_controlTabs->minimumSizeHint().height()
                                      - area->minimumSizeHint().height());
        contents = qMax(contents, area->widget()->sizeHint().height() + 2 * area->frameWidth());
    }
    return overhead + contents;
}
