#pragma once
// A box that changes the navigation area under it (for example "Not Walkable"),
// for the agent types it names. It moves with its object; surfaces take in its
// changes at their next update.

#include <vector>

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace engine {

// A volume that moves with its object (a seeker's) is taken in again by a
// surface once it stands this many cells from where the surface last took it
// in: a rebuild every few cells a seeker walks, not at every cell.
inline constexpr int kCarriedVolumeRetakeCells = 3;

class NavModifierVolume : public Component {
public:
    Vec3 Size() const { return size_; }
    Vec3 Center() const { return center_; }
    int Area() const { return area_; }
    void SetArea(int area) { area_ = area; }
    // Empty: every agent type.
    const std::vector<int>& AffectedAgents() const { return affectedAgents_; }
    bool Affects(int agentType) const;
    void SetSize(Vec3 size) { size_ = size; }
    void SetAffectedAgents(std::vector<int> agents) { affectedAgents_ = std::move(agents); }

    static void DescribeFields(RecordFields<NavModifierVolume>& f) {
        f.Add("size", &NavModifierVolume::size_);
        f.Add("center", &NavModifierVolume::center_);
        f.Add("area", &NavModifierVolume::area_);
        f.Add("affectedAgents", &NavModifierVolume::affectedAgents_);
    }

protected:
    void OnShow() override;
    void OnHide() override;

private:
    Vec3 size_{1, 1, 1};
    Vec3 center_{0, 0, 0};
    int area_ = 1;  // "Not Walkable" in the project's areas
    std::vector<int> affectedAgents_;
};

}  // namespace engine
