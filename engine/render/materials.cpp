#include "engine/render/materials.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/io/content.h"
#include "engine/io/fields.h"
#include "engine/io/json_node.h"

namespace engine {

namespace {

constexpr const char* kFile = "materials.json";
constexpr const char* kFormat = "hideseek-materials";

bool Fail(std::string& error, const std::string& where, const std::string& why) {
    error = std::string(kFile) + ": " + (where.empty() ? std::string() : where + ": ") + why;
    return false;
}

std::string Kind(const JsonNode& v) { return v.IsString() && v.AsString().empty() ? "an empty string" : v.KindName(); }

bool InUnitRange(float v) { return v >= 0 && v <= 1; }

// One material's object; `where` is "material 'grass'".
bool ReadMaterial(const JsonNode& node, const std::string& where, Material& out, std::string& error) {
    static const std::vector<std::string> kFields = {"color", "shininess", "unlit", "wave", "overlay", "coversParent"};
    if (!node.IsObject()) return Fail(error, where, "must be an object, not " + Kind(node));
    for (const std::string& key : node.MemberNames())
        if (std::find(kFields.begin(), kFields.end(), key) == kFields.end())
            return Fail(error, where + ": field '" + key + "'", "is not a material field (color, shininess, unlit, wave, overlay, coversParent)");

    if (const JsonNode color = node.Member("color"); !color.IsNull()) {
        FieldContext ctx;
        if (!FieldCodec<Color>::Read(color, out.color, ctx)) return Fail(error, where + ": field 'color'", ctx.Error());
        const Color& c = out.color;
        if (!InUnitRange(c.r) || !InUnitRange(c.g) || !InUnitRange(c.b) || !InUnitRange(c.a))
            return Fail(error, where + ": field 'color'", "components must be from 0 to 1");
    }
    if (const JsonNode shininess = node.Member("shininess"); !shininess.IsNull()) {
        if (!shininess.IsNumber() || !InUnitRange(static_cast<float>(shininess.AsDouble())))
            return Fail(error, where + ": field 'shininess'",
                        shininess.IsNumber() ? "must be from 0 (matte) to 1 (glossy)" : "must be a number, not " + Kind(shininess));
        out.shininess = static_cast<float>(shininess.AsDouble());
    }
    for (auto [key, flag] : {std::pair{"unlit", &out.unlit}, std::pair{"wave", &out.wave}, std::pair{"overlay", &out.overlay},
                             std::pair{"coversParent", &out.coversParent}}) {
        const JsonNode v = node.Member(key);
        if (v.IsNull()) continue;
        if (!v.IsBool()) return Fail(error, where + ": field '" + key + "'", "must be true or false, not " + Kind(v));
        *flag = v.AsBool();
    }
    return true;
}

}  // namespace

const Material& MaterialTable::Find(const std::string& name) const {
    auto it = materials_.find(name);
    if (it != materials_.end()) return it->second;
    // The file may say what "default" looks like; without it, the built-in grey.
    auto fallback = materials_.find("default");
    return fallback == materials_.end() ? default_ : fallback->second;
}

bool LoadMaterials(const Content& content, MaterialTable& table, std::string& error) {
    table = MaterialTable{};
    std::string file;
    if (!content.Resolve(kFile, file, error)) return false;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;  // no file: every look in the default grey
    JsonDocument doc;
    if (!content.ReadJson(kFile, doc, error)) return false;
    const JsonNode root = doc.Root();
    if (!root.IsObject()) return Fail(error, "", "must be an object, not " + Kind(root));
    for (const std::string& key : root.MemberNames())
        if (key != "format" && key != "materials") return Fail(error, key, "is not a key of a materials file (format, materials)");
    const JsonNode format = root.Member("format");
    if (!format.IsString() || format.AsString() != kFormat)
        return Fail(error, "format", std::string("must be \"") + kFormat + "\"");
    const JsonNode materials = root.Member("materials");
    if (!materials.IsObject()) return Fail(error, "materials", "must be an object of named materials, not " + Kind(materials));

    MaterialTable read;
    for (const std::string& name : materials.MemberNames()) {
        if (name.empty()) return Fail(error, "materials", "a material needs a name");
        Material m;
        if (!ReadMaterial(materials.Member(name), "material '" + name + "'", m, error)) return false;
        read.Set(name, m);
    }
    table = std::move(read);
    return true;
}

}  // namespace engine
