// The shipped screens draw every sprite they name: each is in the sprite table
// and its PNG file reads, as the window reads them.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/io/content.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/sprite_table.h"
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
    ASSERT_TRUE(engine::LoadSpriteTable(engine::Content(test::ShippedContentRoot()), library,
                                        engine::SpriteReading::Pictures, error))
        << error;
    for (const std::string& name : names) EXPECT_TRUE(library.Find(name)) << name;
    // The pictures the UI pass draws for itself: slider handles, the ad's card and close button.
    for (const char* name : {"knob", "ring", "rounded", "close"}) EXPECT_TRUE(library.Find(name)) << name;
    EXPECT_FALSE(library.Knows("no_such_sprite"));
}

}  // namespace
