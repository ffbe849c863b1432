// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PageState.h"

#include "PageProbe.h"

#include <QComboBox>

// Takes a snapshot of the page's choices through a probe, and compares two snapshots field by
// field.
PageState::PageState()
    : ipType(-1)
{
}

PageState PageState::of(const PageProbe& probe)
{
    PageState state;
    state.connectType = probe.connectType();
    // A missing box gives -1, the same as a box with nothing selected, so those two states compare
    // equal.
    state.ipType = probe.ipTypeBox() ? probe.ipTypeBox()->currentIndex() : -1;
    state.profile = probe.profileText();
    return state;
}

bool PageState::operator==(const PageState& other) const
{
    return connectType == other.connectType && ipType == other.ipType
           && profile == other.profile;
}

bool PageState::operator!=(const PageState& other) const
{
    return !(*this == other);
}
