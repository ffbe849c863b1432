#include "HostSettingsDialog.h"

#include "HostGeneralPage.h"
#include "HostText.h"
#include "ISettingUIPlugin.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Wide enough for the longest translated radio-button row (RAS, 100 pixels, NDIS).
const int PageWidth = 520;
const int PageHeight = 210;
const int PageMargin = 8;
const int ListWidth = 150;
const int ButtonWidth = 112;
// Room for taller scripts (Chinese) than the first language's, so the size stays put.
const int HeightSlack = 12;
}

HostSettingsDialog::HostSettingsDialog(QWidget* parent)
    : QWidget(parent)
    , m_modulePage(nullptr)
    , m_pageList(new QListWidget(this))
    , m_container(new QWidget(this))
    , m_generalPage(nullptr)
    , m_status(new QLabel(this))
    , m_ok(new QPushButton(this))
    , m_apply(new QPushButton(this))
    , m_cancel(new QPushButton(this))
    , m_pageRect(PageMargin, PageMargin, PageWidth, PageHeight)
    , m_current(GeneralPage)
    , m_moduleShown(false)
{
    setObjectName(QStringLiteral("HostSettingsDialog"));
    m_container->setObjectName(QStringLiteral("HostSettingsDialog_Container"));
    m_container->setFixedSize(PageWidth + 2 * PageMargin, PageHeight + 2 * PageMargin);
    m_generalPage = new HostGeneralPage(m_container);
    m_generalPage->setGeometry(m_pageRect);
    m_generalPage->hide();

    m_pageList->setFixedWidth(ListWidth);
    m_status->setWordWrap(true);
    m_status->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_status->hide();

    QHBoxLayout* pages = new QHBoxLayout;
    pages->addWidget(m_pageList);
    pages->addWidget(m_container, 0, Qt::AlignTop);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(pages);
    layout->addWidget(m_status);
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
    updateFixedSize();
    connect(m_pageList, &QListWidget::currentRowChanged, this, &HostSettingsDialog::switchPage);
}

// The module owns its page's widget, also while it sits in the container: the host shuts the
// module down (which deletes that widget) before it deletes the dialog.
HostSettingsDialog::~HostSettingsDialog() = default;

void HostSettingsDialog::setModulePage(ISettingUIPlugin* page)
{
    closeModulePage();
    m_modulePage = page;
    m_current = page ? ModulePage : GeneralPage;
    rebuildPageList();
    if (isVisible())
        showPage(m_current);
}

HostGeneralPage* HostSettingsDialog::generalPage() const
{
    return m_generalPage;
}

void HostSettingsDialog::setStatus(const QString& text)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
    updateFixedSize();
}

QString HostSettingsDialog::status() const
{
    return m_status->text();
}

void HostSettingsDialog::open()
{
    show();
    raise();
    showPage(m_current);
}

void HostSettingsDialog::retranslate()
{
    setWindowTitle(HostText::tr("Settings"));
    m_ok->setText(HostText::tr("OK"));
    m_apply->setText(HostText::tr("Apply"));
    m_cancel->setText(HostText::tr("Cancel"));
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

void HostSettingsDialog::accept()
{
    saveModulePage();
    hide();
    emit finished();
}

void HostSettingsDialog::apply()
{
    saveModulePage();
    if (m_current == ModulePage)
        showPage(ModulePage);
}

void HostSettingsDialog::reject()
{
    if (m_modulePage)
        m_modulePage->CancelSetting();
    m_moduleShown = false;
    hide();
    emit finished();
}

void HostSettingsDialog::closeEvent(QCloseEvent* event)
{
    closeModulePage();
    QWidget::closeEvent(event);
    emit finished();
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

void HostSettingsDialog::buildButtons()
{
    m_ok->setObjectName(QStringLiteral("HostSettingsDialog_OK"));
    m_apply->setObjectName(QStringLiteral("HostSettingsDialog_Apply"));
    m_cancel->setObjectName(QStringLiteral("HostSettingsDialog_Cancel"));
    m_ok->setDefault(true);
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

// A fixed size that grows only when the contents need more (a status line), not with the
// language, so that every picture of the dialog has one size.
void HostSettingsDialog::updateFixedSize()
{
    const QSize hint = layout() ? layout()->sizeHint() : sizeHint();
    const QSize needed = hint.isValid() ? hint : QSize(0, 0);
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
        m_modulePage->ShowSettingDialog(m_container, m_pageRect);
        m_moduleShown = true;
        return;
    }
    closeModulePage();
    if (m_generalPage)
        m_generalPage->show();
}

void HostSettingsDialog::closeModulePage()
{
    if (m_modulePage && m_moduleShown)
        m_modulePage->CloseSettingDialog();
    m_moduleShown = false;
}

// Saving takes the module's page out of the container; Apply shows it again.
void HostSettingsDialog::saveModulePage()
{
    if (!m_modulePage)
        return;
    m_modulePage->SaveSetting();
    m_moduleShown = false;
    emit settingsSaved();
}
