/*
 * Turns the JSON materials file into a MaterialTable and answers lookups in it. Loading goes from
 * the JSON document through the field codecs into plain records, then through a range check, and
 * only then into the table. The codecs and the check share one FieldContext, so either can say
 * which field is at fault. A lookup always gives a material, whatever the name.
 */
#include "engine/render/materials.h"

#include <filesystem>
#include <map>

#include "engine/io/content.h"
#include "engine/io/fields.h"
#include "engine/io/json_node.h"

namespace engine {

namespace {

constexpr const char* kFile = "materials.json";
constexpr const char* kFormat = "hideseek-materials";

// The file as its field descriptions read it, the way scene files are read.
struct MaterialRecord : Material {
    // The record adds no data to Material, so LoadMaterials can hand it to Set, which takes a
    // plain Material, and lose nothing.
    static void DescribeFields(RecordFields<MaterialRecord>& f) {
        f.Add("color", &MaterialRecord::color);
        f.Add("shininess", &MaterialRecord::shininess);
        f.Add("unlit", &MaterialRecord::unlit);
        f.Add("wave", &MaterialRecord::wave);
        f.Add("overlay", &MaterialRecord::overlay);
        f.Add("coversParent", &MaterialRecord::coversParent);
    }
};

struct MaterialsFile {
    std::string format;
    std::map<std::string, MaterialRecord> materials;
    static void DescribeFields(RecordFields<MaterialsFile>& f) {
        f.Add("format", &MaterialsFile::format);
        f.Add("materials", &MaterialsFile::materials);
    }
};

// Both ends are allowed; a NaN fails the comparison and is refused.
bool InUnitRange(float v) { return v >= 0 && v <= 1; }

// What the codecs cannot say: the format, and the ranges of a material's values.
bool CheckFile(const MaterialsFile& file, FieldContext& ctx) {
    if (file.format != kFormat) {
        FieldPathScope at(ctx, "format");
        return ctx.Fail(std::string("must be \"") + kFormat + "\"");
    }
    // Stays open for the whole loop, so a fault is placed under "materials", then the entry's
    // name, then the field.
    FieldPathScope at(ctx, "materials");
    for (const auto& [name, m] : file.materials) {
        FieldPathScope entry(ctx, name);
        const Color& c = m.color;
        if (!InUnitRange(c.r) || !InUnitRange(c.g) || !InUnitRange(c.b) || !InUnitRange(c.a)) {
            FieldPathScope field(ctx, "color");
            return ctx.Fail("components must be from 0 to 1");
        }
        if (!InUnitRange(m.shininess)) {
            FieldPathScope field(ctx, "shininess");
            return ctx.Fail("must be from 0 (matte) to 1 (glossy)");
        }
    }
    return true;
}

}  // namespace

// The reference points into this table, so it must not be kept once the table is destroyed or
// replaced.
const Material& MaterialTable::Find(const std::string& name) const {
    auto it = materials_.find(name);
    if (it != materials_.end()) return it->second;
    // The file may say what "default" looks like; without it, the built-in grey.
    auto fallback = materials_.find("default");
    return fallback == materials_.end() ? default_ : fallback->second;
}

bool LoadMaterials(const Content& content, MaterialTable& table, std::string& error) {
    // Emptied first, so a missing file or a failure below leaves no materials from an earlier
    // load.
    table = MaterialTable{};
    std::string path;
    if (!content.Resolve(kFile, path, error)) return false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;  // no file: every look in the default grey
    JsonDocument doc;
    if (!content.ReadJson(kFile, doc, error)) return false;
    FieldContext ctx;
    MaterialsFile file;
    // The check runs only on a file that was read in full, and the context then holds the message
    // of whichever step failed.
    if (!FieldCodec<MaterialsFile>::Read(doc.Root(), file, ctx) || !CheckFile(file, ctx)) {
        error = std::string(kFile) + ": " + ctx.FieldError();
        return false;
    }
    MaterialTable read;
    for (const auto& [name, m] : file.materials) read.Set(name, m);
    table = std::move(read);
    return true;
}

}  // namespace engine
