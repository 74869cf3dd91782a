/*
 * Copies the source tree's content folder into a test's folder, adds the fixture's two files, then
 * reads, extends and rewrites the copy's sprite table and catalogue as JSON. The source tree is
 * only read, so the changes stay in the copy.
 */
#include "tests/support/added_bodies.h"

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace test {

namespace fs = std::filesystem;

namespace {

// The ordered type keeps each object's keys in file order through the rewrite. Parsing throws if
// the file is missing or malformed.
nlohmann::ordered_json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::ordered_json::parse(in);
}

}  // namespace

fs::path ContentWithFrogs(const fs::path& folder, int frogs) {
    const fs::path content = folder / "content";
    // `folder` must exist and hold no earlier copy: the copy creates only the last directory and
    // throws on a file already there.
    fs::copy(fs::path(HIDESEEK_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    const fs::path fixture = fs::path(HIDESEEK_SOURCE_DIR) / "tests" / "scenes" / "new-body";
    fs::copy_file(fixture / "frog.json", content / "assets" / "bodies" / "frog.json");
    fs::copy_file(fixture / "frog.png", content / "assets" / "sprites" / "portraits" / "frog.png");

    nlohmann::ordered_json sprites = ReadJson(content / "assets" / "sprites.json");
    sprites["Sprites"].push_back({{"Name", "portrait/Frog"}, {"File", "assets/sprites/portraits/frog.png"}});
    std::ofstream(content / "assets" / "sprites.json") << sprites.dump(2);

    nlohmann::ordered_json shop = ReadJson(content / "assets" / "shop.json");
    auto& list = shop["ListItemData"];
    for (int k = 0; k < frogs; ++k) {
        const int id = static_cast<int>(list.size());  // an entry's ID is its place in the list
        // For k = 2 this gives "Frog 3" at 800 + 200 = 1000.
        list.push_back({{"ID", id},
                        {"ItemName", k == 0 ? std::string("Frog") : "Frog " + std::to_string(k + 1)},
                        {"Type", "BUY"},
                        {"Sprite", "portrait/Frog"},
                        {"Cost", 800 + 100 * k},
                        {"Body", {{"asset", "assets/bodies/frog.json"}}}});
    }
    std::ofstream(content / "assets" / "shop.json") << shop.dump(2);
    return content;
}

}  // namespace test
