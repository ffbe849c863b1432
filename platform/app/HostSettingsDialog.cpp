// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostSettingsDialog.h"

#include "HostGeneralPage.h"
#include "HostText.h"
#include "ISettingUIPlugin.h"
#include "PageProbe.h"
#include "PageTextWidth.h"
#include "ProblemColour.h"
#include "ProblemLineAccessible.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Wide enough for the longest translated radio-button row (RAS, 100 pixels, NDIS).
const int PageWidth = 520;
const int PageHeight = 210;
const int PageMargin = 8;
const int ListWidth = 150;
// The narrowest the page list becomes on a small screen; its entries still need their width.
const int MinimumListWidth = 80;
const int ButtonWidth = 112;
// Room for taller scripts (Chinese) than the first language's, so the size stays put.
const int HeightSlack = 12;
// The status line keeps room for this many lines, so that a reason coming or going does not
// resize the window.
const int StatusLines = 3;

// The frame says which widget has the keyboard, in every style.
const char* const PageListStyle = "QListWidget { border: 2px solid palette(mid); }"
                                  "QListWidget:focus { border: 2px solid palette(highlight); }";
}

HostSettingsDialog::HostSettingsDialog(QWidget* parent)
    : QDialog(parent)
    , m_modulePage(nullptr)
    , m_pageListLabel(new QLabel(this))
    , m_pageList(new QListWidget(this))
    , m_container(new QWidget(this))
    , m_pageArea(new QScrollArea(this))
    , m_generalPage(nullptr)
    , m_problems(new QLabel(this))
    , m_notice(new QLabel(this))
    , m_statusLine(nullptr)
    , m_ok(new QPushButton(this))
    , m_apply(new QPushButton(this))
    , m_cancel(new QPushButton(this))
    , m_changeCheck(new QTimer(this))
    , m_pageRect(PageMargin, PageMargin, PageWidth, PageHeight)
    , m_current(GeneralPage)
    , m_moduleShown(false)
    , m_pageFromStore(true)
    , m_finishing(false)
    , m_pageWidthSettled(false)
    , m_statusRoom(QWIDGETSIZE_MAX)
{
    setObjectName(QStringLiteral("HostSettingsDialog"));
    // A dialog to the window manager: a title and a close button, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_container->setObjectName(QStringLiteral("HostSettingsDialog_Container"));
    m_container->setFixedSize(PageWidth + 2 * PageMargin, PageHeight + 2 * PageMargin);
    m_generalPage = new HostGeneralPage(m_container);
    m_generalPage->setGeometry(m_pageRect);
    m_generalPage->hide();
    m_pageArea->setObjectName(QStringLiteral("HostSettingsDialog_PageArea"));
    m_pageArea->setFrameShape(QFrame::NoFrame);
    m_pageArea->setFocusPolicy(Qt::NoFocus);
    m_pageArea->setWidget(m_container);
    m_pageArea->setFixedSize(m_container->size());

    QHBoxLayout* pages = new QHBoxLayout;
    pages->addWidget(buildPageColumn());
    pages->addWidget(m_pageArea, 0, Qt::AlignTop);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(pages);
    layout->addWidget(buildStatusLine());
    buildButtons();
    layout->addStretch(1);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    rebuildPageList();
    retranslate();
    updateStatusLine();
    updateTabOrder();
    connect(m_pageList, &QListWidget::currentRowChanged, this, &HostSettingsDialog::switchPage);
    // The page refills its lists one entry at a time; what counts is where it ends up.
    m_changeCheck->setSingleShot(true);
    m_changeCheck->setInterval(0);
    connect(m_changeCheck, &QTimer::timeout, this, &HostSettingsDialog::checkChanges);
}

// The module owns its page's widget, also while it sits in the container: the host shuts the
// module down (which deletes that widget) before it deletes the dialog.
HostSettingsDialog::~HostSettingsDialog() = default;

void HostSettingsDialog::setModulePage(ISettingUIPlugin* page)
{
    closeModulePage();
    m_modulePage = page;
    m_current = page ? ModulePage : GeneralPage;
    m_pageFromStore = true;
    m_watched.clear();
    m_apply->setEnabled(false);
    rebuildPageList();
    if (isVisible())
        showPage(m_current);
}

HostGeneralPage* HostSettingsDialog::generalPage() const
{
    return m_generalPage;
}

void HostSettingsDialog::setStatus(const QString& problems)
{
    m_problems->setText(problems);
    updateStatusLine();
}

void HostSettingsDialog::setReasons(const QStringList& reasons)
{
    if (reasons == m_reasons)
        return;
    m_reasons = reasons;
    updateStatusLine();
}

void HostSettingsDialog::setFeedback(const QString& text)
{
    m_feedback = text;
    updateStatusLine();
}

QString HostSettingsDialog::status() const
{
    QStringList lines;
    if (!m_problems->text().isEmpty())
        lines << m_problems->text();
    if (!m_notice->text().isEmpty())
        lines << m_notice->text();
    return lines.join(QLatin1Char('\n'));
}

QStringList HostSettingsDialog::reasons() const
{
    return m_reasons;
}

QString HostSettingsDialog::feedback() const
{
    return m_feedback;
}

void HostSettingsDialog::open()
{
    show();
    // Polished and shown, the status line knows the room its lines take.
    updateStatusLine();
    raise();
    activateWindow();
    showPage(m_current);
}

void HostSettingsDialog::fitWidthTo(int availableWidth)
{
    if (!m_pageList || m_fixedSize.width() <= availableWidth)
        return;
    const int entries = m_pageList->sizeHintForColumn(0) + 2 * m_pageList->frameWidth() + 8;
    const int narrowest = qMax(MinimumListWidth, entries);
    const int current = m_pageList->maximumWidth();
    const int width = qMax(narrowest, current - (m_fixedSize.width() - availableWidth));
    if (width >= current)
        return;
    m_pageList->setFixedWidth(width);
    // The size is computed anew from the narrower list, not grown from the old one.
    if (QWidget* column = m_pageList->parentWidget())
        column->updateGeometry();
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
    }
    m_fixedSize = QSize();
    updateFixedSize();
}

void HostSettingsDialog::fitTo(const QSize& available)
{
    if (!m_pageWidthSettled && layout()) {
        const int outside = layout()->sizeHint().width() - m_pageArea->width()
                            - m_pageList->maximumWidth() + MinimumListWidth + 2 * PageMargin;
        settlePageWidth(available.width() - outside);
    }
    fitWidthTo(available.width());
    fitHeightTo(available.height());
    fitPageAreaTo(available);
}

// What is still too large after the list and the status line gave up their room: the page
// scrolls, and the buttons stay.
void HostSettingsDialog::fitPageAreaTo(const QSize& available)
{
    const int wider = m_fixedSize.width() - available.width();
    const int taller = m_fixedSize.height() - available.height();
    if (wider <= 0 && taller <= 0)
        return;
    const int bar = style() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    // Its scroll bars take their room inside the area.
    const int width = m_pageArea->width() - qMax(0, wider);
    const int height = m_pageArea->height() - qMax(0, taller);
    setPageAreaSize(QSize(qMax(width, bar * 4), qMax(height, bar * 4)));
}

void HostSettingsDialog::setPageAreaSize(const QSize& size)
{
    m_pageArea->setFixedSize(size);
    if (QWidget* column = m_pageList->parentWidget())
        column->setFixedHeight(size.height());
    m_fixedSize = QSize();
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
    }
    updateStatusLine();
}

// Wide enough for the page's texts at the container's font; no narrower than the page has
// always been where the room allows it.
void HostSettingsDialog::settlePageWidth(int room)
{
    if (m_pageWidthSettled)
        return;
    m_pageWidthSettled = true;
    setPageWidth(qMax(PageTextWidth::of(m_container), qMin(PageWidth, room)));
}

void HostSettingsDialog::setPageWidth(int width)
{
    if (width == m_pageRect.width())
        return;
    m_pageRect.setWidth(width);
    m_container->setFixedSize(width + 2 * PageMargin, PageHeight + 2 * PageMargin);
    if (m_generalPage)
        m_generalPage->setGeometry(m_pageRect);
    setPageAreaSize(m_container->size());
}

void HostSettingsDialog::fitHeightTo(int availableHeight)
{
    if (!m_statusLine || m_fixedSize.height() <= availableHeight)
        return;
    const int room = m_statusLine->height() - (m_fixedSize.height() - availableHeight);
    m_statusRoom = qMax(0, room);
    m_fixedSize = QSize();
    updateStatusLine();
}

void HostSettingsDialog::retranslate()
{
    setWindowTitle(HostText::tr("Settings"));
    setAccessibleName(windowTitle());
    m_pageListLabel->setText(HostText::tr("&Pages"));
    m_pageList->setAccessibleName(HostText::tr("Pages"));
    m_pageList->setToolTip(HostText::tr("The pages of the settings dialog"));
    m_ok->setText(HostText::tr("&OK"));
    m_ok->setToolTip(HostText::tr("Save the changes and close the dialog (Enter)"));
    m_apply->setText(HostText::tr("&Apply"));
    m_apply->setToolTip(HostText::tr("Save the changes and keep the dialog open; enabled when "
                                     "something differs from the last save"));
    m_cancel->setText(HostText::tr("&Cancel"));
    m_cancel->setToolTip(
        HostText::tr("Discard the changes since the last save and close the dialog (Escape)"));
    for (int row = 0; row < m_pageList->count(); ++row) {
        QListWidgetItem* item = m_pageList->item(row);
        if (!item)
            continue;
        if (pageAt(row) == ModulePage && m_modulePage)
            item->setText(m_modulePage->GetSettingName());
        else
            item->setText(HostText::tr("General"));
    }
    if (m_generalPage)
        m_generalPage->retranslate();
    // A confirmation belongs to the moment it was given, in the language of that moment.
    setFeedback(QString());
}

QWidget* HostSettingsDialog::container() const
{
    return m_container;
}

QRect HostSettingsDialog::pageRect() const
{
    return m_pageRect;
}

QListWidget* HostSettingsDialog::pageList() const
{
    return m_pageList;
}

QLabel* HostSettingsDialog::pageListLabel() const
{
    return m_pageListLabel;
}

QPushButton* HostSettingsDialog::okButton() const
{
    return m_ok;
}

QPushButton* HostSettingsDialog::applyButton() const
{
    return m_apply;
}

QPushButton* HostSettingsDialog::cancelButton() const
{
    return m_cancel;
}

bool HostSettingsDialog::isModulePageShown() const
{
    return m_moduleShown;
}

bool HostSettingsDialog::hasChanges() const
{
    if (!m_modulePage || m_pageFromStore)
        return false;
    const PageProbe probe(m_container);
    return probe.page() && PageState::of(probe) != m_baseline;
}

void HostSettingsDialog::setUnsaved(bool unsaved)
{
    m_unsaved = unsaved;
    if (m_apply)
        m_apply->setEnabled(hasChanges() || m_unsaved);
}

void HostSettingsDialog::accept()
{
    const bool saved = m_modulePage != nullptr;
    if (saved)
        emit aboutToSave();
    saveModulePage();
    m_finishing = true;
    QDialog::accept();
    m_finishing = false;
    if (saved)
        emit settingsSaved();
}

// Saving takes the module's page out of the container; Apply shows it again, from the store.
void HostSettingsDialog::apply()
{
    if (!m_modulePage)
        return;
    emit aboutToSave();
    saveModulePage();
    if (m_current == ModulePage && isVisible())
        showPage(ModulePage);
    emit settingsSaved();
}

void HostSettingsDialog::reject()
{
    if (m_modulePage)
        m_modulePage->CancelSetting();
    m_moduleShown = false;
    m_pageFromStore = true;
    m_apply->setEnabled(false);
    setFeedback(QString());
    m_finishing = true;
    QDialog::reject();
    m_finishing = false;
}

// The window's close button closes the module's page and keeps its choices for the next show:
// not Cancel (which QDialog would make of it).
void HostSettingsDialog::closeEvent(QCloseEvent* event)
{
    if (!m_finishing)
        closeModulePage();
    event->accept();
}

void HostSettingsDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        updateProblemColour();
}

// From the palette, so that the problems read on light and dark windows alike.
void HostSettingsDialog::updateProblemColour()
{
    if (!m_problems)
        return;
    QPalette palette = m_problems->palette();
    const QColor colour = ProblemColour::on(this->palette());
    if (palette.color(QPalette::WindowText) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    m_problems->setPalette(palette);
}

void HostSettingsDialog::switchPage(int row)
{
    if (row < 0)
        return;
    const Page page = pageAt(row);
    if (page == m_current)
        return;
    m_current = page;
    if (isVisible())
        showPage(page);
}

void HostSettingsDialog::pageEdited()
{
    m_changeCheck->start();
}

void HostSettingsDialog::checkChanges()
{
    const bool changed = hasChanges();
    if (m_apply)
        m_apply->setEnabled(changed || m_unsaved);
    if (changed && !m_feedback.isEmpty() && !m_unsaved)
        setFeedback(QString());
}

QWidget* HostSettingsDialog::buildPageColumn()
{
    QWidget* column = new QWidget(this);
    m_pageListLabel->setObjectName(QStringLiteral("HostSettingsDialog_PagesLabel"));
    m_pageListLabel->setBuddy(m_pageList);
    m_pageList->setObjectName(QStringLiteral("HostSettingsDialog_Pages"));
    m_pageList->setFixedWidth(ListWidth);
    m_pageList->setStyleSheet(QLatin1String(PageListStyle));
    QVBoxLayout* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pageListLabel);
    layout->addWidget(m_pageList, 1);
    column->setFixedHeight(m_pageArea->height());
    return column;
}

// A frameless scroll area: on a small screen it gives up height first, and its lines scroll.
QWidget* HostSettingsDialog::buildStatusLine()
{
    m_statusLine = new QScrollArea(this);
    m_statusLine->setObjectName(QStringLiteral("HostSettingsDialog_StatusLine"));
    m_statusLine->setFrameShape(QFrame::NoFrame);
    m_statusLine->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_statusLine->setWidgetResizable(true);
    m_statusLine->setFocusPolicy(Qt::NoFocus);
    QWidget* lines = new QWidget(m_statusLine);
    lines->setAutoFillBackground(false);
    m_statusLine->viewport()->setAutoFillBackground(false);
    // Named before any assistive tool asks for it, so that it is known as an alert.
    ProblemLineAccessible::install();
    m_problems->setObjectName(QStringLiteral("HostSettingsDialog_Problems"));
    m_notice->setObjectName(QStringLiteral("HostSettingsDialog_Notice"));
    m_problems->setWordWrap(true);
    m_problems->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QVBoxLayout* layout = new QVBoxLayout(lines);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_problems);
    layout->addWidget(m_notice);
    m_statusLine->setWidget(lines);
    updateProblemColour();
    return m_statusLine;
}

void HostSettingsDialog::buildButtons()
{
    m_ok->setObjectName(QStringLiteral("HostSettingsDialog_OK"));
    m_apply->setObjectName(QStringLiteral("HostSettingsDialog_Apply"));
    m_cancel->setObjectName(QStringLiteral("HostSettingsDialog_Cancel"));
    m_ok->setDefault(true);
    m_apply->setEnabled(false);
    for (QPushButton* button : {m_ok, m_apply, m_cancel})
        button->setMinimumWidth(ButtonWidth);
    connect(m_ok, &QPushButton::clicked, this, &HostSettingsDialog::accept);
    connect(m_apply, &QPushButton::clicked, this, &HostSettingsDialog::apply);
    connect(m_cancel, &QPushButton::clicked, this, &HostSettingsDialog::reject);
}

void HostSettingsDialog::rebuildPageList()
{
    const QSignalBlocker blocker(m_pageList);
    m_pageList->clear();
    if (m_modulePage)
        m_pageList->addItem(QString());
    m_pageList->addItem(QString());
    m_pageList->setCurrentRow(m_current == ModulePage ? 0 : m_pageList->count() - 1);
    retranslate();
}

// A fixed size that grows only when the contents need more (a long problem), not with the
// language, so that every picture of the dialog has one size.
void HostSettingsDialog::updateFixedSize()
{
    const QSize hint = layout() ? layout()->sizeHint() : sizeHint();
    QSize needed = hint.isValid() ? hint : QSize(0, 0);
    // Wrapped lines need more height at the dialog's width than the size hint says.
    if (layout() && layout()->hasHeightForWidth())
        needed.setHeight(qMax(needed.height(), layout()->totalHeightForWidth(needed.width())));
    if (m_fixedSize.width() >= needed.width() && m_fixedSize.height() >= needed.height())
        return;
    m_fixedSize = QSize(qMax(m_fixedSize.width(), needed.width()),
                        qMax(m_fixedSize.height(), needed.height() + HeightSlack));
    setFixedSize(m_fixedSize);
}

HostSettingsDialog::Page HostSettingsDialog::pageAt(int row) const
{
    return m_modulePage && row == 0 ? ModulePage : GeneralPage;
}

void HostSettingsDialog::showPage(Page page)
{
    if (page == ModulePage && m_modulePage) {
        if (m_generalPage)
            m_generalPage->hide();
        settlePageWidth(PageWidth);
        m_modulePage->ShowSettingDialog(m_container, m_pageRect);
        m_moduleShown = true;
        watchModulePage();
        if (m_pageFromStore)
            resetBaseline();
        updateTabOrder();
        emit modulePageShown();
        return;
    }
    closeModulePage();
    if (m_generalPage)
        m_generalPage->show();
    updateTabOrder();
}

void HostSettingsDialog::closeModulePage()
{
    if (m_modulePage && m_moduleShown)
        m_modulePage->CloseSettingDialog();
    m_moduleShown = false;
}

void HostSettingsDialog::saveModulePage()
{
    if (!m_modulePage)
        return;
    m_modulePage->SaveSetting();
    m_moduleShown = false;
    m_pageFromStore = true;
    m_apply->setEnabled(false);
}

// The page's widgets live as long as the module's page object; each is watched once.
void HostSettingsDialog::watchModulePage()
{
    const PageProbe probe(m_container);
    for (QRadioButton* button : {probe.rasButton(), probe.ndisButton()}) {
        if (!button || m_watched.contains(button))
            continue;
        m_watched.append(button);
        connect(button, &QRadioButton::toggled, this, &HostSettingsDialog::pageEdited);
    }
    for (QComboBox* box : {probe.ipTypeBox(), probe.profileBox()}) {
        if (!box || m_watched.contains(box))
            continue;
        m_watched.append(box);
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &HostSettingsDialog::pageEdited);
    }
}

// The page list, then the page's choices, then the buttons: the module's widgets join the
// window after the host's, so the order is set again whenever the page comes in.
void HostSettingsDialog::updateTabOrder()
{
    QList<QWidget*> chain;
    chain << m_pageList;
    if (m_moduleShown) {
        const PageProbe probe(m_container);
        const QList<QWidget*> choices = {probe.rasButton(), probe.ndisButton(),
                                         probe.ipTypeBox(), probe.profileBox()};
        for (QWidget* choice : choices) {
            if (choice)
                chain << choice;
        }
    }
    chain << m_ok << m_apply << m_cancel;
    for (int i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i), chain.at(i + 1));
}

void HostSettingsDialog::resetBaseline()
{
    m_baseline = PageState::of(PageProbe(m_container));
    m_pageFromStore = false;
    m_apply->setEnabled(m_unsaved);
}

void HostSettingsDialog::updateStatusLine()
{
    QStringList notice = m_reasons;
    if (!m_feedback.isEmpty())
        notice << m_feedback;
    m_notice->setText(notice.join(QLatin1Char('\n')));
    // The room the text needs at the width it gets, and never less than the lines kept free.
    const int width = m_pageList->maximumWidth() + m_pageArea->maximumWidth();
    const int room = StatusLines * m_notice->fontMetrics().lineSpacing();
    const int needed = m_notice->heightForWidth(width);
    m_notice->setFixedHeight(qMax(room, needed));
    m_problems->setVisible(!m_problems->text().isEmpty());
    if (m_statusLine && m_statusLine->widget() && m_statusLine->widget()->layout()) {
        QLayout* lines = m_statusLine->widget()->layout();
        lines->activate();
        const int all = lines->hasHeightForWidth() ? lines->totalHeightForWidth(width)
                                                   : lines->sizeHint().height();
        m_statusLine->setFixedHeight(qMin(all, m_statusRoom));
    }
    QStringList problems;
    if (!m_problems->text().isEmpty())
        problems << m_problems->text().split(QLatin1Char('\n'));
    announceNewProblems(problems + m_reasons);
    updateFixedSize();
}

// A line that was not there before is announced to assistive tools; lines that stay are not
// announced again.
void HostSettingsDialog::announceNewProblems(const QStringList& lines)
{
    bool fresh = false;
    for (const QString& line : lines)
        fresh = fresh || (!line.isEmpty() && !m_announced.contains(line));
    m_announced = lines;
    if (!fresh || !m_problems)
        return;
    QObject* source = m_problems->text().isEmpty() ? static_cast<QObject*>(m_notice)
                                                   : static_cast<QObject*>(m_problems);
    QAccessibleEvent alert(source, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
