// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "PageState.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>

class HostGeneralPage;
class ISettingUIPlugin;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTimer;

// The host's settings dialog: a list of pages on the left, the container on the right into which
// the module shows its page, a status line, and OK / Apply / Cancel. Enter is OK and Escape is
// Cancel; closing the window only closes the module's page, as the host has always done, and
// is not taken for Cancel. It is not modal, so that the simulator panel beside it stays usable.
class HostSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HostSettingsDialog(QWidget* parent = nullptr);
    ~HostSettingsDialog() override;

    // The module's page, or null when the module offers none. Selects it as the current page.
    void setModulePage(ISettingUIPlugin* page);
    HostGeneralPage* generalPage() const;

    // The status line: the host's own problems first, then why the page cannot offer something
    // now (one line each), then a short confirmation ("Saved") that stays until the next change.
    void setStatus(const QString& problems);
    void setReasons(const QStringList& reasons);
    void setFeedback(const QString& text);
    // All of the status line as shown, one line per entry.
    QString status() const;
    QStringList reasons() const;
    QString feedback() const;

    // Shows the window with its current page, without blocking.
    void open() override;
    // On a screen narrower than the dialog, the page list gives up width (down to what its
    // entries need), so that the page and the buttons stay on the screen.
    void fitWidthTo(int availableWidth);
    // On a screen smaller than the dialog: before the module's page is first shown, its width
    // comes down to what its texts need; then the page list gives up width and the status line
    // height (it scrolls), so that the page and the buttons stay on the screen.
    void fitTo(const QSize& available);
    void retranslate();

    QWidget* container() const;
    // Where the module's page goes, in the container's coordinates.
    QRect pageRect() const;
    QListWidget* pageList() const;
    QLabel* pageListLabel() const;
    QPushButton* okButton() const;
    QPushButton* applyButton() const;
    QPushButton* cancelButton() const;
    bool isModulePageShown() const;
    // Something on the module's page differs from what it showed after the last save, apply,
    // cancel or first show.
    bool hasChanges() const;
    // The last save did not reach the settings file: Apply stays enabled (it saves again) until
    // a save does.
    void setUnsaved(bool unsaved);

public slots:
    void accept() override;
    void apply();
    void reject() override;

signals:
    // OK or Apply is about to save the module's page.
    void aboutToSave();
    // The module saved its page (OK or Apply); the host writes the store to its file.
    void settingsSaved();
    // The module's page was put into the container (again).
    void modulePageShown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void switchPage(int row);
    void pageEdited();
    void checkChanges();

private:
    enum Page { ModulePage, GeneralPage };
    QWidget* buildPageColumn();
    QWidget* buildStatusLine();
    void buildButtons();
    void rebuildPageList();
    void updateFixedSize();
    Page pageAt(int row) const;
    void showPage(Page page);
    void closeModulePage();
    void saveModulePage();
    void watchModulePage();
    void updateTabOrder();
    void resetBaseline();
    void updateStatusLine();
    void settlePageWidth(int room);
    void setPageWidth(int width);
    void fitHeightTo(int availableHeight);
    void fitPageAreaTo(const QSize& available);
    void setPageAreaSize(const QSize& size);
    void updateProblemColour();
    void announceNewProblems(const QStringList& lines);

    ISettingUIPlugin* m_modulePage;
    QLabel* m_pageListLabel;
    QListWidget* m_pageList;
    QWidget* m_container;
    // Holds the container; it scrolls only on a screen too small for the page itself.
    QScrollArea* m_pageArea;
    HostGeneralPage* m_generalPage;
    QLabel* m_problems;
    QLabel* m_notice;
    QScrollArea* m_statusLine;
    QPushButton* m_ok;
    QPushButton* m_apply;
    QPushButton* m_cancel;
    QTimer* m_changeCheck;
    QRect m_pageRect;
    QSize m_fixedSize;
    Page m_current;
    bool m_moduleShown;
    // The module sets its page from the store at the next show (after a save or a cancel).
    bool m_pageFromStore;
    bool m_finishing;
    bool m_unsaved = false;
    PageState m_baseline;
    QList<QPointer<QWidget>> m_watched;
    QStringList m_reasons;
    QString m_feedback;
    // The page's width is given at its first show and kept by the page from then on.
    bool m_pageWidthSettled;
    // The most the status line may take on a small screen (it scrolls then).
    int m_statusRoom;
    // The problem lines assistive tools were told of; a line is announced when it is new.
    QStringList m_announced;
};
