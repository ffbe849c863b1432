// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "CardControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

// Stands for "query fails" in the dial-type choice.
const int DialTypeFails = -1;

// Indexed by DevSrvSim::Query, so the order must match that enum. A query added there without a
// text here leaves a null entry, and its switch gets an empty label.
const char* const QueryNames[DevSrvSim::QueryCount] = {
    "ZOLT_DevSrv_GetDevStatus fails",
    "ZOLT_NetConnectSrv_DSGetDialMode fails",
    "ZOLT_NetConnectSrv_DSGetDialType fails",
    "ZOLT_DevSrv_RegisterDevInitEventCallback fails",
    "ZOLT_DevSrv_UnRegisterDevInitEventCallback fails",
};

} // namespace

CardControls::CardControls(QWidget* parent)
    : QGroupBox(QStringLiteral("Data card"), parent)
    , m_status(nullptr)
    , m_dialMode(nullptr)
    , m_dialType(nullptr)
    , m_failureGroup(new QGroupBox(QStringLiteral("Device queries that fail"), this))
    , m_sendEvent(nullptr)
{
    QVBoxLayout* layout = new QVBoxLayout(this);
    // The form has to be the first item in the layout, because addChoice() finds it again with
    // itemAt(0).
    layout->addLayout(new QFormLayout);
    m_status = addChoice(QStringLiteral("C&ard:"),
                         {{QStringLiteral("absent (status 0)"), 0},
                          {QStringLiteral("present, not usable (status 1)"), 1},
                          {QStringLiteral("usable (status 3)"), DEVICE_STATUS_AVAILABLE}});
    m_dialMode = addChoice(QStringLiteral("Dial &mode:"),
                           {{QStringLiteral("none (0)"), 0},
                            {QStringLiteral("dial-up only (1)"), ZOLT_DIALMODE_RAS_ONLY},
                            {QStringLiteral("dial-up and NDIS (2)"), ZOLT_DIALMODE_RAS_NDIS},
                            {QStringLiteral("unknown value (5)"), 5}});
    m_dialType = addChoice(QStringLiteral("Dial t&ype:"),
                           {{QStringLiteral("IPv4 only (1)"), ZOLT_DIALTYPE_IPV4_ONLY},
                            {QStringLiteral("IPv6 only (2)"), ZOLT_DIALTYPE_IPV6_ONLY},
                            {QStringLiteral("IPv4v6 only (4)"), ZOLT_DIALTYPE_IPV4V6_ONLY},
                            {QStringLiteral("all types (7)"), ZOLT_DIALTYPE_ALL_TYPE},
                            {QStringLiteral("query fails"), DialTypeFails}});
    m_status->setToolTip(QStringLiteral("What ZOLT_DevSrv_GetDevStatus reports."));
    m_dialMode->setToolTip(QStringLiteral("What ZOLT_NetConnectSrv_DSGetDialMode reports."));
    m_dialType->setToolTip(QStringLiteral("What ZOLT_NetConnectSrv_DSGetDialType reports."));
    m_sendEvent = new QCheckBox(QStringLiteral("&Send the device event with each change"), this);
    m_sendEvent->setToolTip(QStringLiteral(
        "A change of the card, its dial mode or its dial type reaches the page as the library "
        "would announce it: 6014 when the card becomes usable, 6011 when it goes, 6016 when "
        "what it offers changes. Off: only the library's answers change, and the page follows "
        "at the next device event sent by hand."));
    m_sendEvent->setChecked(true);
    layout->addWidget(m_sendEvent);
    layout->addWidget(m_failureGroup);
    QVBoxLayout* failures = new QVBoxLayout(m_failureGroup);
    // Loop index, array index and Query value are the same number, which is what lets
    // applyFailure() cast it back.
    for (int query = 0; query < DevSrvSim::QueryCount; ++query) {
        m_failures[query] = new QCheckBox(QLatin1String(QueryNames[query]), m_failureGroup);
        m_failures[query]->setToolTip(
            QStringLiteral("The call returns %1 and writes nothing.").arg(FailureCode));
        failures->addWidget(m_failures[query]);
        // toggled also fires when code changes the box, and applyDialType() relies on that to
        // switch the failure in the library.
        connect(m_failures[query], &QCheckBox::toggled, this,
                [this, query](bool failing) { applyFailure(query, failing); });
    }
    // Reads m_failures, which the constructor fills only in the loop above, so it cannot run
    // earlier.
    syncFromLibrary();
    // activated fires for a user's choice only. The setCurrentIndex() calls in selectValue()
    // therefore never come back as changes to the library or as events.
    connect(m_status, QOverload<int>::of(&QComboBox::activated), this, &CardControls::applyStatus);
    connect(m_dialMode, QOverload<int>::of(&QComboBox::activated), this,
            &CardControls::applyDialMode);
    connect(m_dialType, QOverload<int>::of(&QComboBox::activated), this,
            &CardControls::applyDialType);
}

// The three choices are read from the library, but the failure switches are simply cleared, which
// matches the state after DevSrvSim::reset().
void CardControls::syncFromLibrary()
{
    selectValue(m_status, DevSrvSim::devStatus());
    selectValue(m_dialMode, DevSrvSim::dialMode());
    selectValue(m_dialType, DevSrvSim::dialType());
    for (int query = 0; query < DevSrvSim::QueryCount; ++query) {
        if (!m_failures[query])
            continue;
        // Without the blocker, clearing a ticked box would run applyFailure() and set that query's
        // failure code in the library to 0.
        const QSignalBlocker blocker(m_failures[query]);
        m_failures[query]->setChecked(false);
    }
}

QComboBox* CardControls::statusBox() const
{
    return m_status;
}

QComboBox* CardControls::dialModeBox() const
{
    return m_dialMode;
}

QComboBox* CardControls::dialTypeBox() const
{
    return m_dialType;
}

QCheckBox* CardControls::failureBox(DevSrvSim::Query query) const
{
    // QueryCount is the array size and not a query, so it gets null like other values out of
    // range.
    return query >= 0 && query < DevSrvSim::QueryCount ? m_failures[query] : nullptr;
}

QGroupBox* CardControls::failureGroup() const
{
    return m_failureGroup;
}

QCheckBox* CardControls::sendEventBox() const
{
    return m_sendEvent;
}

int CardControls::eventForStatus(int status)
{
    // Status 3 gives 6014; 0 and 1 both give 6011, so a card that is present but not usable is
    // announced like an absent one.
    return status == DEVICE_STATUS_AVAILABLE ? ZOLT_EVENT_DEV_DEVICE_INIT_FINISH
                                             : ZOLT_EVENT_DEV_CHANGE_6011;
}

int CardControls::eventForCapabilities()
{
    return ZOLT_EVENT_DEV_CHANGE_6016;
}

void CardControls::applyStatus(int index)
{
    if (!m_status)
        return;
    const int status = m_status->itemData(index).toInt();
    // The library is changed before the event is announced, so that a receiver that queries it on
    // the event gets the new status. The other two apply slots keep the same order.
    DevSrvSim::setDevStatus(status);
    announce(eventForStatus(status));
}

void CardControls::applyDialMode(int index)
{
    if (!m_dialMode)
        return;
    DevSrvSim::setDialMode(m_dialMode->itemData(index).toInt());
    announce(eventForCapabilities());
}

// Handles two kinds of entry. A real type is stored and the failure cleared; "query fails" keeps
// the stored type and sets the failure. Choosing 4 and then "query fails" leaves 4 in the library
// with failure code 1, and choosing 7 next stores 7 and resets the code to 0.
void CardControls::applyDialType(int index)
{
    if (!m_dialType)
        return;
    const int value = m_dialType->itemData(index).toInt();
    QCheckBox* failure = m_failures[DevSrvSim::GetDialType];
    if (value != DialTypeFails)
        DevSrvSim::setDialType(value);
    // setChecked() emits toggled only if the state changes, and applyFailure() then runs before
    // this call returns, so the failure is in place before the event goes out.
    if (failure)
        failure->setChecked(value == DialTypeFails);
    announce(eventForCapabilities());
}

// Announces nothing, and ticking the dial-type failure by hand leaves the dial-type choice as it
// was.
void CardControls::applyFailure(int query, bool failing)
{
    DevSrvSim::setFailure(static_cast<DevSrvSim::Query>(query), failing ? FailureCode : 0);
}

QComboBox* CardControls::addChoice(const QString& caption,
                                   const QList<QPair<QString, int>>& entries)
{
    // Item 0 is the form added at the start of the constructor.
    QFormLayout* form = qobject_cast<QFormLayout*>(layout()->itemAt(0)->layout());
    QComboBox* box = new QComboBox(this);
    // The number is stored as item data, so the slots read values and not positions: the third
    // card entry has index 2 but carries status 3.
    for (const QPair<QString, int>& entry : entries)
        box->addItem(entry.first, entry.second);
    if (form)
        form->addRow(caption, box);
    return box;
}

// Only emits the signal; handing the event to the library is left to whoever is connected to
// eventDue().
void CardControls::announce(int event)
{
    if (m_sendEvent && m_sendEvent->isChecked())
        emit eventDue(event);
}

void CardControls::selectValue(QComboBox* box, int value)
{
    if (!box)
        return;
    // A value without an entry, such as status 2, gives -1 and the box keeps its previous choice.
    const int index = box->findData(value);
    if (index >= 0)
        box->setCurrentIndex(index);
}
