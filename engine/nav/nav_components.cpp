// The small navigation components: modifier volumes and links.

#include <algorithm>

#include "engine/core/world.h"
#include "engine/nav/nav_link.h"
#include "engine/nav/nav_modifier_volume.h"
#include "engine/nav/navigation_system.h"

namespace engine {

// A plain linear search, so order and duplicates in the list do not matter: with {0, 2}, agent
// type 2 is affected and type 1 is not.
bool NavModifierVolume::Affects(int agentType) const {
    return affectedAgents_.empty() ||
           std::find(affectedAgents_.begin(), affectedAgents_.end(), agentType) != affectedAgents_.end();
}

// Of() gives null in a world without navigation; the volume then registers nowhere and shapes no
// surface.
void NavModifierVolume::OnShow() {
    if (NavigationSystem* nav = NavigationSystem::Of(GetWorld())) nav->Register(*this);
}

void NavModifierVolume::OnHide() {
    if (NavigationSystem* nav = NavigationSystem::Of(GetWorld())) nav->Unregister(*this);
}

// Each end falls back on its own, so a link with one transform set runs between that transform and
// this object.
Vec3 NavLink::StartPosition() const { return start_ ? start_->Position() : GetTransform().Position(); }
Vec3 NavLink::EndPosition() const { return end_ ? end_->Position() : GetTransform().Position(); }

bool NavLink::Serves(int agentType) const {
    return agentTypes_.empty() || std::find(agentTypes_.begin(), agentTypes_.end(), agentType) != agentTypes_.end();
}

void NavLink::OnShow() {
    if (NavigationSystem* nav = NavigationSystem::Of(GetWorld())) nav->Register(*this);
}

void NavLink::OnHide() {
    if (NavigationSystem* nav = NavigationSystem::Of(GetWorld())) nav->Unregister(*this);
}

}  // namespace engine
