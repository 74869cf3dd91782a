/*
 * Writes trace events that hold a single key, with text or a number as its value, and supplies the
 * names that events give to characters.
 */
#include "game/match/match_trace.h"

#include "engine/core/scene_object.h"
#include "game/characters/npc_controller.h"

namespace match_trace {

// Null gives an empty string, so a missing character needs no check first.
std::string NameOf(const NPCController* character) { return character ? character->Object().Name() : ""; }

void Value(const engine::World& world, std::string_view event, std::string_view key, std::string_view value) {
    engine::TraceEvent(world, event, [&](engine::JsonWriter& w) { w.Member(key, value); });
}

void Number(const engine::World& world, std::string_view event, std::string_view key, double value) {
    engine::TraceEvent(world, event, [&](engine::JsonWriter& w) { w.Member(key, value); });
}

}  // namespace match_trace
