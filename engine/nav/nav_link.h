#pragma once
// An off-mesh link: a way between two places of a surface that walking does not
// join (a jump over a gap, a teleport). Agents stop where it starts; the game
// carries them over and then completes the link.

#include <vector>

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace engine {

class Transform;

class NavLink : public Component {
public:
    Vec3 StartPosition() const;
    Vec3 EndPosition() const;
    float Width() const { return width_; }
    bool Bidirectional() const { return bidirectional_; }
    int Area() const { return area_; }
    bool Serves(int agentType) const;  // an empty list serves every agent type

    void SetEnds(Ref<Transform> start, Ref<Transform> end) {
        start_ = std::move(start);
        end_ = std::move(end);
    }
    void SetBidirectional(bool both) { bidirectional_ = both; }
    void SetAgentTypes(std::vector<int> types) { agentTypes_ = std::move(types); }

    static void DescribeFields(RecordFields<NavLink>& f) {
        f.Add("start", &NavLink::start_);
        f.Add("end", &NavLink::end_);
        f.Add("width", &NavLink::width_);
        f.Add("bidirectional", &NavLink::bidirectional_);
        f.Add("agentTypes", &NavLink::agentTypes_);
        f.Add("area", &NavLink::area_);
    }

protected:
    void OnShow() override;
    void OnHide() override;

private:
    Ref<Transform> start_;  // empty: this object
    Ref<Transform> end_;
    float width_ = 1;
    bool bidirectional_ = true;
    std::vector<int> agentTypes_;
    int area_ = 0;
};

}  // namespace engine
