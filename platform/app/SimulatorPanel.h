// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QWidget>

class CardControls;
class DeviceEventButtons;
class NotificationView;
class ProfileEditor;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class SiblingSet;
class TraceView;

// The window beside the settings dialog that drives the simulated platform by hand: the card,
// device events, the dial-up connection, the profiles and the language, with live views of the
// module's traces and of the notifications the sibling stand-ins received. The controls sit in
// tabs that scroll, so the panel fits small screens; the language and the button that opens the
// settings dialog stay visible below them.
class SimulatorPanel : public QWidget
{
    Q_OBJECT

public:
    explicit SimulatorPanel(SiblingSet* siblings, QWidget* parent = nullptr);

    CardControls* card() const;
    DeviceEventButtons* events() const;
    ProfileEditor* profiles() const;
    QCheckBox* connectionSwitch() const;
    QComboBox* languageBox() const;
    TraceView* traces() const;
    QCheckBox* warningsOnlyBox() const;
    NotificationView* notifications() const;
    QPushButton* openDialogButton() const;
    QTabWidget* controlTabs() const;

    // The languages offered: code and the name in that language.
    static QList<QPair<QString, QString>> languages();
    void selectLanguage(const QString& code);

    // Where a window of the given size, asked to go to wanted's top left, fits on the screen:
    // it keeps that place and shrinks to the room right of and below it, down to its minimum;
    // where less is left it moves left and up, and it never grows past the available area.
    // Rectangles are frame rectangles; frame is what the window manager adds to the client.
    // The size the panel asks for before it is fitted to the screen.
    static QSize preferredSize();
    static QRect fittedGeometry(const QRect& wanted, const QSize& minimum,
                                const QRect& available, const QMargins& frame);

public slots:
    void refresh();

signals:
    // The host is to pass a notification code to the module.
    void notifyModule(int code);
    void languageChosen(const QString& code);
    void openDialogRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void setConnectionActive(bool active);
    void chooseLanguage(int index);

private:
    void buildControlTabs();
    void buildViewTabs();
    QWidget* buildCardTab();
    QWidget* buildTraceCorner();
    QWidget* buildBottomRow();
    static QWidget* scrolled(QWidget* contents);
    void fitToScreen(const QMargins& frame);
    // Fits the panel again once the window manager's frame is known.
    void fitToFrame();
    // The controls get the height they ask for while a dozen trace lines stay in view; on
    // smaller screens the two share the height. Until the user moves the divider.
    void balanceSplitter();
    int controlsHeightWanted() const;

    SiblingSet* m_siblings;
    CardControls* m_card;
    DeviceEventButtons* m_events;
    ProfileEditor* m_profiles;
    QCheckBox* m_connection;
    QComboBox* m_language;
    QPushButton* m_openDialog;
    TraceView* m_traces;
    QCheckBox* m_warningsOnly;
    NotificationView* m_notifications;
    QTabWidget* m_controlTabs;
    QTabWidget* m_viewTabs;
    QSplitter* m_splitter;
    QTimer* m_refresh;
    QSize m_wantedSize;
    bool m_fitted;
    int m_frameChecks;
    bool m_userSplit;
};
