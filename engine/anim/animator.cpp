/*
 * Holds bool parameters and the name of the current state, both set up in OnCreate from the
 * component's fields. Later calls look names up there, and an unknown one changes nothing.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

void Animator::OnCreate() {
    for (const std::string& p : parameters_) values_.emplace(p, false);
    // Falls back to the first listed state, or to an empty name when there are none; a default is
    // not checked against the list.
    current_ = !defaultState_.empty() ? defaultState_ : states_.empty() ? std::string() : states_.front();
}

void Animator::Warn(std::string_view what, std::string_view name) const {
    // The kind is part of the key, so a parameter and a state of the same name each get their
    // warning.
    if (!warned_.insert(std::string(what) + ":" + std::string(name)).second) return;
    log::Warning("animation controller on '" + Object().Path() + "' has no " + std::string(what) + " '" +
                 std::string(name) + "'");
}

void Animator::SetBool(std::string_view parameter, bool value) {
    auto it = values_.find(parameter);
    if (it == values_.end()) {
        Warn("parameter", parameter);
        return;
    }
    it->second = value;
}

bool Animator::GetBool(std::string_view parameter) const {
    auto it = values_.find(parameter);
    return it != values_.end() && it->second;
}

bool Animator::HasState(std::string_view name) const {
    return std::find(states_.begin(), states_.end(), name) != states_.end();
}

void Animator::Play(std::string_view state) {
    if (!HasState(state)) {
        Warn("state", state);
        return;
    }
    current_ = std::string(state);
    ++plays_;
}

}  // namespace engine
