#pragma once
// A copy of the shipped content with bodies added as a level designer adds
// them: the hand-made frog of tests/scenes/new-body (its body file and its
// portrait, with the picture's line in the sprite table) and one catalogue line
// a body. The first added body is "Frog" for 800 coins; the others, "Frog 2",
// "Frog 3" and on, wear the same files and cost 100 coins more each.

#include <filesystem>

namespace test {

// Makes `folder`/content with `frogs` bodies after the shipped ones; its path.
std::filesystem::path ContentWithFrogs(const std::filesystem::path& folder, int frogs);

}  // namespace test
