#pragma once
// The animation controller: bool parameters by name and named states. It drives
// the look of a character or an item; the game reads and writes it by name.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace engine {

class Animator : public Component {
public:
    // A parameter or state the controller does not have is ignored, with one
    // warning per name.
    void SetBool(std::string_view parameter, bool value);
    bool GetBool(std::string_view parameter) const;
    void Play(std::string_view state);
    const std::string& CurrentState() const { return current_; }
    // Times Play was called, so that replaying the same state shows.
    int PlayCount() const { return plays_; }

    bool HasParameter(std::string_view name) const { return values_.count(std::string(name)) > 0; }
    bool HasState(std::string_view name) const;

    static void DescribeFields(RecordFields<Animator>& f) {
        f.Add("parameters", &Animator::parameters_);
        f.Add("states", &Animator::states_);
        f.Add("defaultState", &Animator::defaultState_);
    }

protected:
    void OnCreate() override;

private:
    void Warn(std::string_view what, std::string_view name) const;

    std::vector<std::string> parameters_;
    std::vector<std::string> states_;
    std::string defaultState_;
    std::map<std::string, bool, std::less<>> values_;
    std::string current_;
    int plays_ = 0;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
