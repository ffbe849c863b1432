// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "SystemStatusPanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shows the device library's snapshot in a widget: a status line, a list of modems and a bus line.
// A timer polls the snapshot's generation number and calls refresh() when it differs from the one
// last shown, so an unchanged state costs no redraw. refresh() takes one snapshot, passes it to
// the static text builders and to fillModems(), and emits its signals last, so a listener that
// reads the widgets finds them all up to date.
const int RefreshIntervalMs = 250;
const int VisibleModems = 4;

// These values are used as column numbers in fillModems(), so their order must match the header
// labels set in the constructor.
enum Column { IndexColumn, StateColumn, PortsColumn, FamiliesColumn, ModelColumn };

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

QString detailOf(const DevSrvSystem::Snapshot& snapshot)
{
    // The leading space lets callers append this straight to a sentence; without a detail nothing
    // comes between the sentence and its full stop.
    return snapshot.detail.empty() ? QString() : QStringLiteral(" (%1)").arg(text(snapshot.detail));
}

} // namespace

SystemStatusPanel::SystemStatusPanel(QWidget* parent)
    : QWidget(parent)
    , m_status(new QLabel(this))
    , m_bus(new QLabel(this))
    , m_modems(new QTreeWidget(this))
    , m_timer(new QTimer(this))
    , m_generation(0)
    , m_shown(false)
{
    setObjectName(QStringLiteral("SystemStatusPanel"));
    m_status->setObjectName(QStringLiteral("systemStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_bus->setWordWrap(true);
    m_bus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_modems->setObjectName(QStringLiteral("systemModems"));
    m_modems->setRootIsDecorated(false);
    m_modems->setHeaderLabels(QStringList() << QStringLiteral("Modem") << QStringLiteral("State")
                                            << QStringLiteral("Ports")
                                            << QStringLiteral("IP families")
                                            << QStringLiteral("Model"));
    // Room for a few modems before the list scrolls.
    m_modems->setMinimumHeight(fontMetrics().height() * (VisibleModems + 2));
    m_modems->setToolTip(QStringLiteral("The modems ModemManager knows; the page follows the "
                                        "one marked with *. Read-only."));

    QLabel* caption = new QLabel(QStringLiteral("<b>System platform</b>: the device library "
                                                "asks ModemManager on the system bus."),
                                 this);
    caption->setWordWrap(true);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_status);
    // Only the list has a stretch factor, so it takes the height left over when the panel grows.
    layout->addWidget(m_modems, 1);
    layout->addWidget(m_bus);

    m_timer->setInterval(RefreshIntervalMs);
    // The test is for a different generation, not a higher one, so a number that went back also
    // redraws.
    connect(m_timer, &QTimer::timeout, this, [this]() {
        if (DevSrvSystem::snapshot().generation != m_generation || !m_shown)
            refresh();
    });
    m_timer->start();
    // Fills the widgets before the constructor returns, so the panel does not stay blank until the
    // first timeout.
    refresh();
}

QLabel* SystemStatusPanel::statusLabel() const
{
    return m_status;
}

QTreeWidget* SystemStatusPanel::modemList() const
{
    return m_modems;
}

QString SystemStatusPanel::statusText(const DevSrvSystem::Snapshot& snapshot)
{
    // Each status listed here returns its own sentence except Ready, which goes on to the modem
    // checks below.
    switch (snapshot.status) {
    case DevSrvSystem::NotBuilt:
        return QStringLiteral("This build has no system platform (no QtDBus): the page shows "
                              "no card.");
    case DevSrvSystem::Stopped:
        return QStringLiteral("The system device library is not running.");
    case DevSrvSystem::Starting:
        return QStringLiteral("Asking ModemManager for its modems...");
    case DevSrvSystem::NoBus:
        return QStringLiteral("No system bus: the device library cannot reach "
                              "ModemManager") + detailOf(snapshot) + QLatin1Char('.');
    case DevSrvSystem::NoService:
        return QStringLiteral("No ModemManager service on the system bus: is ModemManager "
                              "installed and running?");
    case DevSrvSystem::NoPermission:
        return QStringLiteral("No permission: the system bus does not let this user ask "
                              "ModemManager") + detailOf(snapshot) + QLatin1Char('.');
    case DevSrvSystem::Failed:
        return QStringLiteral("ModemManager did not answer") + detailOf(snapshot)
               + QLatin1Char('.');
    case DevSrvSystem::Ready:
        break;
    }
    // A negative index stands for no modem. The pinned case must come first, since the plain test
    // below would catch it too. With pinnedIndex 3, chosenIndex -1 and two modems the text reads
    // "No modem 3 (CONNECTMGR_MODEM): ModemManager knows 2 other modem(s)."
    if (snapshot.chosenIndex < 0 && snapshot.pinnedIndex >= 0)
        return QStringLiteral("No modem %1 (CONNECTMGR_MODEM): ModemManager knows %2 other "
                              "modem(s).")
            .arg(snapshot.pinnedIndex)
            .arg(snapshot.modems.size());
    if (snapshot.chosenIndex < 0)
        return QStringLiteral("No modem: ModemManager runs but knows no modem.");
    return QStringLiteral("The page shows modem %1 (%2 modem(s) known).")
        .arg(snapshot.chosenIndex)
        .arg(snapshot.modems.size());
}

QString SystemStatusPanel::familiesText(uint32_t families)
{
    QStringList names;
    // The flags are tested one by one, so several names can be listed; a value with none of these
    // three bits gives "none".
    if (families & ZOLT_DIALTYPE_IPV4_ONLY)
        names << QStringLiteral("IPv4");
    if (families & ZOLT_DIALTYPE_IPV6_ONLY)
        names << QStringLiteral("IPv6");
    if (families & ZOLT_DIALTYPE_IPV4V6_ONLY)
        names << QStringLiteral("IPv4v6");
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

QString SystemStatusPanel::portsText(const DevSrvSystem::Modem& modem)
{
    QStringList ports;
    // One arg() call fills both markers in a single pass, so a port name that contains "%2" is not
    // taken for a marker.
    for (const DevSrvSystem::Port& port : modem.ports)
        ports << QStringLiteral("%1 (%2)").arg(text(port.name),
                                               QLatin1String(DevSrvSystem::portTypeName(port.type)));
    return ports.isEmpty() ? QStringLiteral("none") : ports.join(QStringLiteral(", "));
}

void SystemStatusPanel::refresh()
{
    const DevSrvSystem::Snapshot snapshot = DevSrvSystem::snapshot();
    m_generation = snapshot.generation;
    m_shown = true;
    const QString status = statusText(snapshot);
    // Must be read before setText() replaces the old text. When the sentence stays the same, only
    // snapshotChanged() is emitted.
    const bool changed = !m_status || m_status->text() != status;
    if (m_status)
        m_status->setText(status);
    // Both values go into one arg() call because a D-Bus address may hold percent escapes: the
    // "%2" in "%2c" would be replaced by a second, chained call.
    if (m_bus)
        m_bus->setText(QStringLiteral("Bus: %1 - %2")
                           .arg(snapshot.busAddress.empty() ? QStringLiteral("(none)")
                                                            : text(snapshot.busAddress),
                                QLatin1String(DevSrvSystem::statusName(snapshot.status))));
    fillModems(snapshot);
    if (changed)
        emit statusChanged(status);
    emit snapshotChanged();
}

void SystemStatusPanel::fillModems(const DevSrvSystem::Snapshot& snapshot)
{
    if (!m_modems)
        return;
    // The list is rebuilt each time and clear() deletes the old items, so neither a selection nor
    // an item pointer outlives a refresh.
    m_modems->clear();
    for (const DevSrvSystem::Modem& modem : snapshot.modems) {
        QTreeWidgetItem* item = new QTreeWidgetItem(m_modems);
        // Compared as signed 64-bit numbers, so a chosenIndex of -1 is not turned into a large
        // unsigned value that an index could equal.
        const bool chosen = int64_t(modem.index) == snapshot.chosenIndex;
        item->setText(IndexColumn, QString::number(modem.index) + (chosen ? QStringLiteral("*") : QString()));
        item->setText(StateColumn, QStringLiteral("%1 (%2)").arg(
                                       QLatin1String(DevSrvSystem::stateName(modem.state)))
                                       .arg(modem.state));
        item->setText(PortsColumn, portsText(modem));
        item->setText(FamiliesColumn, familiesText(modem.ipFamilies));
        // With an empty manufacturer or model the joining space would be left at one end;
        // trimmed() removes it.
        item->setText(ModelColumn, (text(modem.manufacturer) + QLatin1Char(' ')
                                    + text(modem.model)).trimmed());
        item->setToolTip(IndexColumn, text(modem.path));
    }
    // Done after the rows are filled, because the widths are measured from their contents.
    m_modems->header()->resizeSections(QHeaderView::ResizeToContents);
}
