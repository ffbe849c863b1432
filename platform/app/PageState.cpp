#include "PageState.h"

#include "PageProbe.h"

PageState::PageState() = default;

PageState PageState::of(const PageProbe& probe)
{
    PageState state;
    state.connectType = probe.connectType();
    state.ipType = probe.ipTypeText();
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
