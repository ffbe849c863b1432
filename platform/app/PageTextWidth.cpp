// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PageTextWidth.h"

#include "Change.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Builds a throwaway copy of the page's three rows, never shown, and measures it. of() creates the
// page with the target's font, fills it through row() and ipTypes() with texts from pageText(),
// then takes the widest row and adds the outer margins. The layouts must be complete before the
// measuring starts, because it walks the finished widget tree.
QString pageText(const char* key)
{
    return Change::tr(QLatin1String(key), QStringLiteral("ConnectMgrUIPlugin"));
}

// The two widgets arrive without a parent; adding them to the group's layout makes them its
// children, so they go when the page does.
QGroupBox* row(QWidget* page, const char* title, QWidget* first, int spacing, QWidget* second)
{
    QGroupBox* group = new QGroupBox(pageText(title), page);
    QHBoxLayout* layout = new QHBoxLayout(group);
    layout->setContentsMargins(10, 0, 10, 2);
    layout->addWidget(first);
    layout->addSpacing(spacing);
    layout->addWidget(second);
    return group;
}

QComboBox* ipTypes()
{
    QComboBox* box = new QComboBox;
    box->addItems(QStringList() << pageText("IDS_SELECT_IPV4") << pageText("IDS_SELECT_IPV6")
                                << pageText("IDS_SELECT_IPV4V6"));
    return box;
}

} // namespace

int PageTextWidth::of(QWidget* place)
{
    QWidget page;
    if (place)
        page.setFont(place->font());
    QVBoxLayout* layout = new QVBoxLayout(&page);
    layout->addWidget(row(&page, "IDS_CONNECT_TYPE_GROUP",
                          new QRadioButton(pageText("IDS_CONNECT_TYPE_CHECK_RSA")), 100,
                          new QRadioButton(pageText("IDS_CONNECT_TYPE_CHECK_NDIS"))));
    layout->addWidget(row(&page, "IDS_CONNECT_DIALTYPE",
                          new QLabel(pageText("IDS_CONNECT_LABEL_IPTYPE")), 20, ipTypes()));
    // The profile box stays empty, so the length of the profile names does not count towards the
    // width.
    layout->addWidget(row(&page, "IDS_CONNECT_DEFAULTPROFILE",
                          new QLabel(pageText("IDS_CONNECT_LABEL_PROFILE")), 20, new QComboBox));
    // The page is never shown, so polishing is asked for here; without it the size hints could
    // miss the style's fonts and sizes.
    page.ensurePolished();
    for (QWidget* child : page.findChildren<QWidget*>())
        child->ensurePolished();
    // Each text at its full width: a radio button may be squeezed below its size hint.
    int widest = 0;
    for (QGroupBox* group : page.findChildren<QGroupBox*>()) {
        // Starts with the row's own left and right margins, 10 each. With hints of 60 and 120, a
        // spacer of 20 and a layout spacing of 6 the sum is 20 + 180 + 20 + 12 = 232.
        int width = 20;
        for (QWidget* child : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            width += child->sizeHint().width();
        if (QHBoxLayout* items = qobject_cast<QHBoxLayout*>(group->layout())) {
            for (int i = 0; i < items->count(); ++i) {
                if (QSpacerItem* spacer = items->itemAt(i)->spacerItem())
                    width += spacer->sizeHint().width();
            }
            width += 2 * items->spacing();
        }
        const QMargins frame = group->contentsMargins();
        // The group's own minimum takes over where its title is wider than the row beneath it.
        widest = qMax(widest, qMax(width + frame.left() + frame.right(),
                                   group->minimumSizeHint().width()));
    }
    // Text widths at fractional font sizes round either way: a few pixels to spare.
    const int slack = 4;
    const QMargins margins = layout->contentsMargins();
    return widest + margins.left() + margins.right() + slack;
}
