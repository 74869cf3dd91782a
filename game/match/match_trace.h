#pragma once
// The match's own trace events, in one place so that their shape stays the same.

#include <string>
#include <string_view>

#include "engine/core/trace_sink.h"
#include "engine/core/type_info.h"

class NPCController;

namespace match_trace {

std::string NameOf(const NPCController* character);

template <class E>
void Changed(const engine::World& world, std::string_view event, const NPCController* character, E value) {
    engine::TraceEvent(world, event, [&](engine::JsonWriter& w) {
        if (character) w.Member("who", NameOf(character));
        w.Member("value", engine::EnumText(value));
    });
}

void Value(const engine::World& world, std::string_view event, std::string_view key, std::string_view value);
void Number(const engine::World& world, std::string_view event, std::string_view key, double value);

}  // namespace match_trace
