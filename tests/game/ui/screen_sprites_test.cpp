// The shipped screens draw every sprite they name: the built-in ones and the
// body portraits, as the game registers them.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/io/content.h"
#include "engine/ui/sprite_library.h"
#include "game/register_game.h"
#include "tests/support/test_world.h"

namespace {

// Every sprite name a template or a shop asset gives: "sprite" fields, the
// shop cell's "_sprite..." fields, and the catalogue's "Sprite".
void CollectSpriteNames(const nlohmann::json& j, std::set<std::string>& names) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            const bool named = key == "sprite" || key == "Sprite" || key.rfind("_sprite", 0) == 0;
            if (named && value.is_string() && !value.get<std::string>().empty()) names.insert(value.get<std::string>());
            CollectSpriteNames(value, names);
        }
    } else if (j.is_array()) {
        for (const auto& item : j) CollectSpriteNames(item, names);
    }
}

TEST(ScreenSprites, EverySpriteTheShippedContentNamesIsDrawn) {
    std::set<std::string> names;
    for (const char* file : {"templates/screens.json", "templates/shop_item.json", "assets/shop.json"}) {
        std::ifstream in(test::ShippedContentRoot() + "/" + file);
        ASSERT_TRUE(in) << file;
        CollectSpriteNames(nlohmann::json::parse(in), names);
    }
    ASSERT_GT(names.size(), 10u);
    engine::SpriteLibrary library;
    std::string error;
    ASSERT_TRUE(RegisterGameSprites(library, engine::Content(test::ShippedContentRoot()), error)) << error;
    for (const std::string& name : names) EXPECT_TRUE(library.Knows(name)) << name;
    EXPECT_FALSE(library.Knows("no_such_sprite"));
}

}  // namespace
