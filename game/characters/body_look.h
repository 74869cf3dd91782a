#pragma once
// How each body looks: the table of bodies the characters can wear and the shop
// sells, kept in content/assets/bodies.json, and the portraits the game draws
// of them for the shop ("portrait/<Name>" sprites).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/type_info.h"
#include "engine/io/content.h"
#include "engine/io/fields.h"
#include "engine/ui/sprite_library.h"

namespace engine {
class SceneLoader;
}

enum class BodyShape : int32_t { ROUND = 0, TALL = 1, BOX = 2 };
ENGINE_DESCRIBE_ENUM(BodyShape, ROUND, TALL, BOX)

enum class BodyAccessory : int32_t { NONE = 0, EARS = 1, ROUND_EARS = 2, POINTY_EARS = 3, HAT = 4, ANTENNA = 5, HORNS = 6, HELMET = 7 };
ENGINE_DESCRIBE_ENUM(BodyAccessory, NONE, EARS, ROUND_EARS, POINTY_EARS, HAT, ANTENNA, HORNS, HELMET)

struct BodyLookData {
    std::string Name;
    engine::Color Color;   // the body
    engine::Color Accent;  // ears, hat, belly
    BodyShape Shape = BodyShape::ROUND;
    BodyAccessory Accessory = BodyAccessory::NONE;

    static void DescribeFields(engine::RecordFields<BodyLookData>& f) {
        f.Add("Name", &BodyLookData::Name);
        f.Add("Color", &BodyLookData::Color);
        f.Add("Accent", &BodyLookData::Accent);
        f.Add("Shape", &BodyLookData::Shape);
        f.Add("Accessory", &BodyLookData::Accessory);
    }
};

struct BodyLookAsset {
    std::vector<BodyLookData> Looks;

    const BodyLookData* Find(const std::string& name) const;
    static void DescribeFields(engine::RecordFields<BodyLookAsset>& f) { f.Add("Looks", &BodyLookAsset::Looks); }
};

// A square portrait of the body's head and shoulders on a soft round backdrop.
engine::Image DrawBodyPortrait(const BodyLookData& look, int size);

// Where the body table lives in the content folder.
inline constexpr const char* kBodyLooksPath = "assets/bodies.json";

// The loader's body table: the very one that the body models' {"asset":
// "assets/bodies.json"} fields share, read now if no scene has named it yet.
// Null, with the reason, when the file is bad.
std::shared_ptr<const BodyLookAsset> SharedBodyLooks(engine::SceneLoader& loader, std::string& error);

// Reads content/assets/bodies.json and lets the sprite library draw
// "portrait/<Name>" for each body. False, with the reason, when the file is bad.
bool RegisterBodyPortraits(engine::SpriteLibrary& library, const engine::Content& content, std::string& error);
// The same from a table already read (SharedBodyLooks).
void RegisterBodyPortraits(engine::SpriteLibrary& library, std::shared_ptr<const BodyLookAsset> looks);
