/*
 * Finds the content folder, maps content paths to real files below it, and reads text, JSON and
 * the project settings. ReadJson goes through ReadText, which calls Resolve first, so a read by
 * content path cannot skip the check that it stays below the root. ReadFileText and WriteFileText
 * take file system paths and make no such check. Failures return false with a reason in error. The
 * settings start from the defaults, and the sections of project.json are then laid over them.
 */
#include "engine/io/content.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/fields.h"
#include "engine/io/json_node.h"

#ifndef HIDESEEK_CONTENT_DIR
#define HIDESEEK_CONTENT_DIR "content"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

// The settings records as data files spell them.
struct NavAgentRecord : NavAgentType {
    // The record adds only this description to NavAgentType, so a list of records can be copied
    // straight into the settings after reading. A new field must be listed here before files can
    // set it.
    static void DescribeFields(RecordFields<NavAgentRecord>& f) {
        f.Add("name", &NavAgentRecord::name);
        f.Add("radius", &NavAgentRecord::radius);
        f.Add("height", &NavAgentRecord::height);
        f.Add("climb", &NavAgentRecord::climb);
        f.Add("slope", &NavAgentRecord::slope);
    }
};
struct NavAreaRecord : NavArea {
    static void DescribeFields(RecordFields<NavAreaRecord>& f) {
        f.Add("name", &NavAreaRecord::name);
        f.Add("cost", &NavAreaRecord::cost);
        f.Add("walkable", &NavAreaRecord::walkable);
    }
};

}  // namespace

Content::Content(std::string root) : root_(std::move(root)) {}

// The environment value is taken without looking at the folder, whereas a folder near the binary
// counts only if it holds project.json. For /app/bin/game the candidates are /app/bin/content and
// then /app/content. The path fixed at compile time is the last resort and is not checked either.
std::string Content::FindDefaultRoot(const char* argv0) {
    if (const char* env = std::getenv("HIDESEEK_CONTENT"); env && *env) return env;
    std::error_code ec;
    if (argv0 && *argv0) {
        const fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
        for (const fs::path& candidate : {exe.parent_path() / "content", exe.parent_path().parent_path() / "content"})
            if (fs::is_regular_file(candidate / "project.json", ec)) return candidate.string();
    }
    return HIDESEEK_CONTENT_DIR;
}

// Checks the path first as text, then on the disk with links followed. The file need not exist,
// since weakly_canonical accepts a missing tail. out is written only on success.
bool Content::Resolve(std::string_view contentPath, std::string& out, std::string& error) const {
    if (contentPath.empty()) {
        error = "empty path";
        return false;
    }
    const fs::path rel(contentPath);
    if (rel.is_absolute() || rel.has_root_name()) {
        error = "'" + std::string(contentPath) + "' must be relative to the content folder";
        return false;
    }
    // Normalizing folds inner steps, so ".." stays in front exactly when the path climbs out:
    // "a/../b" becomes "b" and passes, "a/../../b" becomes "../b" and is refused.
    const fs::path normal = rel.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") {
        error = "'" + std::string(contentPath) + "' leaves the content folder";
        return false;
    }
    // Links inside the content folder must not lead out of it either.
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(root_), ec);
    const fs::path full = fs::weakly_canonical(root / normal, ec);
    // Compares whole path components, not characters, so with the root /data/content a file in
    // /data/content2 does not count as inside.
    const auto mismatch = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (mismatch.first != root.end()) {
        error = "'" + std::string(contentPath) + "' leads out of the content folder";
        return false;
    }
    out = full.string();
    return true;
}

// The reasons from ReadFileText name no file, so the content path is put before them; those from
// Resolve pass unchanged.
bool Content::ReadText(std::string_view contentPath, std::string& text, std::string& error) const {
    std::string file;
    if (!Resolve(contentPath, file, error)) return false;
    if (!ReadFileText(file, text, error)) {
        error = std::string(contentPath) + ": " + error;
        return false;
    }
    return true;
}

bool Content::ReadJson(std::string_view contentPath, JsonDocument& document, std::string& error) const {
    std::string text;
    if (!ReadText(contentPath, text, error)) return false;
    std::string why;
    if (!document.Parse(text, why)) {
        error = std::string(contentPath) + ": " + why;
        return false;
    }
    return true;
}

bool ReadFileText(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = fs::exists(path, ec) ? "is not a file" : "no such file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::ostringstream buf;
    // An empty file sets the fail bit of buf, as nothing was inserted, but str() still gives an
    // empty text and the read succeeds.
    buf << in.rdbuf();
    text = buf.str();
    return true;
}

bool WriteFileText(const std::string& path, std::string_view text, std::string& error) {
    // Placed beside the target so that the rename stays within one file system. The block below
    // closes the stream first, because Windows may refuse to rename an open file.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushed before the test, since a full disk may show only when buffered bytes are written
        // out.
        out.flush();
        if (!out) {
            error = "writing " + temp + " failed";
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// settings is reset and then changed in place, so after a failure it can hold part of the file;
// use it only when this returns true. Layers must be read before physics, whose pairs are looked
// up by layer name.
bool LoadProjectSettings(const Content& content, ProjectSettings& settings, std::string& error) {
    settings = ProjectSettings::Defaults();
    JsonDocument doc;
    if (!content.ReadJson("project.json", doc, error)) return false;
    const JsonNode root = doc.Root();
    auto fail = [&](const std::string& why) {
        error = "project.json: " + why;
        return false;
    };
    if (!root.IsObject()) return fail("expected an object");
    if (const JsonNode layers = root.Member("layers"); !layers.IsNull()) {
        if (!layers.IsObject()) return fail("\"layers\" must map layer numbers to names");
        for (const std::string& key : layers.MemberNames()) {
            char* end = nullptr;
            const long index = std::strtol(key.c_str(), &end, 10);
            // *end must be the closing zero, so "7" is taken and "7a" is not. A number too large
            // for long comes back as its limit and fails the range test.
            if (key.empty() || *end || index < 0 || index >= ProjectSettings::kLayerCount)
                return fail("layer number '" + key + "' is not 0..31");
            const JsonNode name = layers.Member(key);
            if (!name.IsString() || name.AsString().empty()) return fail("layer " + key + " needs a name");
            // The default layers count too: a name that one still holds at another number is
            // refused, while repeating it at its own number is fine.
            if (settings.LayerIndex(name.AsString()) >= 0 && settings.LayerIndex(name.AsString()) != index)
                return fail("layer name '" + name.AsString() + "' is used twice");
            settings.layers[static_cast<size_t>(index)] = name.AsString();
        }
    }
    // Without this a misspelt section such as "layer" would be passed over and the defaults kept
    // in silence.
    for (const std::string& key : root.MemberNames())
        if (key != "layers" && key != "tags" && key != "physics" && key != "navigation")
            return fail("unknown key '" + key + "'");
    if (const JsonNode tags = root.Member("tags"); !tags.IsNull()) {
        if (!tags.IsArray()) return fail("\"tags\" must be an array of names");
        for (size_t i = 0; i < tags.Size(); ++i) {
            if (!tags.At(i).IsString() || tags.At(i).AsString().empty())
                return fail("tag " + std::to_string(i) + " must be a name");
            if (!settings.HasTag(tags.At(i).AsString())) settings.tags.push_back(tags.At(i).AsString());
        }
    }
    if (const JsonNode physics = root.Member("physics"); !physics.IsNull()) {
        const JsonNode ignore = physics.Member("ignoreCollisions");
        if (!physics.IsObject() || (!ignore.IsNull() && !ignore.IsArray()))
            return fail("\"physics\" holds \"ignoreCollisions\": a list of [layer, layer] pairs");
        for (size_t i = 0; i < ignore.Size(); ++i) {
            const JsonNode pair = ignore.At(i);
            if (!pair.IsArray() || pair.Size() != 2 || !pair.At(0).IsString() || !pair.At(1).IsString())
                return fail("ignoreCollisions " + std::to_string(i) + " must be two layer names");
            const int a = settings.LayerIndex(pair.At(0).AsString()), b = settings.LayerIndex(pair.At(1).AsString());
            if (a < 0 || b < 0)
                return fail("ignoreCollisions " + std::to_string(i) + ": '" +
                            (a < 0 ? pair.At(0).AsString() : pair.At(1).AsString()) + "' is not a layer");
            settings.SetLayersCollide(a, b, false);
        }
    }
    if (const JsonNode nav = root.Member("navigation"); !nav.IsNull()) {
        FieldContext ctx;
        FieldPathScope scope(ctx, "navigation");
        std::vector<NavAgentRecord> agents;
        std::vector<NavAreaRecord> areas;
        if (!nav.IsObject()) return fail("\"navigation\" must be an object with \"agents\" and \"areas\"");
        if (nav.HasMember("agents")) {
            FieldPathScope agentsScope(ctx, "agents");
            if (!FieldCodec<std::vector<NavAgentRecord>>::Read(nav.Member("agents"), agents, ctx))
                return fail(ctx.Error());
        }
        if (nav.HasMember("areas")) {
            FieldPathScope areasScope(ctx, "areas");
            if (!FieldCodec<std::vector<NavAreaRecord>>::Read(nav.Member("areas"), areas, ctx))
                return fail(ctx.Error());
        }
        for (const auto& a : agents)
            if (!(a.radius > 0 && a.height > 0 && a.climb >= 0 && a.slope > 0 && a.slope < 90))
                return fail("navigation agent '" + a.name + "' needs radius and height above 0, climb of 0 or more "
                            "and a slope between 0 and 90 degrees");
        if (areas.size() > 16) return fail("at most 16 navigation areas");
        // A list in the file replaces the whole default list, unlike tags, which add to theirs. An
        // empty list keeps the defaults.
        if (!agents.empty()) settings.agentTypes.assign(agents.begin(), agents.end());
        if (!areas.empty()) settings.navAreas.assign(areas.begin(), areas.end());
    }
    return true;
}

}  // namespace engine
