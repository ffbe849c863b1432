#pragma once

#include <QRect>
#include <QWidget>

class HostGeneralPage;
class ISettingUIPlugin;
class QLabel;
class QListWidget;
class QPushButton;

// The host's settings dialog: a list of pages on the left, the container on the right into which
// the module shows its page, and OK / Apply / Cancel. It is a plain window rather than a QDialog
// so that closing the window is not taken for Cancel.
class HostSettingsDialog : public QWidget
{
    Q_OBJECT

public:
    explicit HostSettingsDialog(QWidget* parent = nullptr);
    ~HostSettingsDialog() override;

    // The module's page, or null when the module offers none. Selects it as the current page.
    void setModulePage(ISettingUIPlugin* page);
    HostGeneralPage* generalPage() const;
    void setStatus(const QString& text);
    QString status() const;

    // Shows the window with its current page.
    void open();
    void retranslate();

    QWidget* container() const;
    // Where the module's page goes, in the container's coordinates.
    QRect pageRect() const;
    QListWidget* pageList() const;
    QPushButton* okButton() const;
    QPushButton* applyButton() const;
    QPushButton* cancelButton() const;
    bool isModulePageShown() const;

public slots:
    void accept();
    void apply();
    void reject();

signals:
    void settingsSaved();
    // The window was put away by OK, Cancel or its close button.
    void finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void switchPage(int row);

private:
    enum Page { ModulePage, GeneralPage };
    void buildButtons();
    void rebuildPageList();
    void updateFixedSize();
    Page pageAt(int row) const;
    void showPage(Page page);
    void closeModulePage();
    void saveModulePage();

    ISettingUIPlugin* m_modulePage;
    QListWidget* m_pageList;
    QWidget* m_container;
    HostGeneralPage* m_generalPage;
    QLabel* m_status;
    QPushButton* m_ok;
    QPushButton* m_apply;
    QPushButton* m_cancel;
    QRect m_pageRect;
    QSize m_fixedSize;
    Page m_current;
    bool m_moduleShown;
};
