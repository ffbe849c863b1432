#pragma once

#include <QWidget>

class CardControls;
class DeviceEventButtons;
class NotificationView;
class ProfileEditor;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTimer;
class SiblingSet;
class TraceView;

// The window beside the settings dialog that drives the simulated platform by hand: the card,
// device events, the dial-up connection, the profiles and the language, with live views of the
// module's traces and of the notifications the sibling stand-ins received.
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
    NotificationView* notifications() const;

    // The languages offered: code and the name in that language.
    static QList<QPair<QString, QString>> languages();
    void selectLanguage(const QString& code);

public slots:
    void refresh();

signals:
    // The host is to pass a notification code to the module.
    void notifyModule(int code);
    void languageChosen(const QString& code);
    void openDialogRequested();

private slots:
    void setConnectionActive(bool active);
    void chooseLanguage(int index);

private:
    QWidget* buildControls();
    QWidget* buildViews();

    SiblingSet* m_siblings;
    CardControls* m_card;
    DeviceEventButtons* m_events;
    ProfileEditor* m_profiles;
    QCheckBox* m_connection;
    QComboBox* m_language;
    QPushButton* m_openDialog;
    TraceView* m_traces;
    NotificationView* m_notifications;
    QTimer* m_refresh;
};
