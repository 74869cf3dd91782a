/*
 * Turns content paths into checked file system paths, reads text and JSON through them, and builds
 * the project settings from project.json. ReadJson goes through ReadText and that through Resolve,
 * so content reads pass the path check, while ReadFileText and WriteFileText take file system
 * paths and skip it. Settings load in two passes: the codecs fill a ProjectFile with plain values,
 * then ApplyProjectFile checks them while copying them over the defaults.
 */
#include "engine/io/content.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/io/fields.h"
#include "engine/io/json_node.h"

#ifndef HIDESEEK_CONTENT_DIR
// Used when the build defines no folder; being relative, it then depends on the working directory.
#define HIDESEEK_CONTENT_DIR "content"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

// The settings records as data files spell them.
struct NavAgentRecord : NavAgentType {
    // The record adds no members of its own, so copying it into the settings as its base type
    // loses nothing.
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

// project.json as its field descriptions read it, the way scene files are read.
struct PhysicsRecord {
    std::vector<std::vector<std::string>> ignoreCollisions;  // pairs of layer names
    static void DescribeFields(RecordFields<PhysicsRecord>& f) { f.Add("ignoreCollisions", &PhysicsRecord::ignoreCollisions); }
};
struct NavigationRecord {
    std::vector<NavAgentRecord> agents;
    std::vector<NavAreaRecord> areas;
    static void DescribeFields(RecordFields<NavigationRecord>& f) {
        f.Add("agents", &NavigationRecord::agents);
        f.Add("areas", &NavigationRecord::areas);
    }
};
struct ProjectFile {
    std::map<std::string, std::string> layers;  // number -> name
    std::vector<std::string> tags;
    PhysicsRecord physics;
    NavigationRecord navigation;
    static void DescribeFields(RecordFields<ProjectFile>& f) {
        f.Add("layers", &ProjectFile::layers);
        f.Add("tags", &ProjectFile::tags);
        f.Add("physics", &ProjectFile::physics);
        f.Add("navigation", &ProjectFile::navigation);
    }
};

// What the codecs cannot say, applied to `settings` as it is checked: layer
// numbers and names, tags, layer pairs, and the navigation settings' ranges.
bool ApplyProjectFile(const ProjectFile& file, ProjectSettings& settings, FieldContext& ctx) {
    {
        FieldPathScope at(ctx, "layers");
        for (const auto& [key, name] : file.layers) {
            FieldPathScope entry(ctx, key);
            char* end = nullptr;
            const long index = std::strtol(key.c_str(), &end, 10);
            // A character left after the digits refuses the key, so "7" passes while "7a" and "32"
            // fail.
            if (*end || index < 0 || index >= ProjectSettings::kLayerCount)
                return ctx.Fail("layer number '" + key + "' is not 0..31");
            if (name.empty()) return ctx.Fail("layer " + key + " needs a name");
            // Names already in the settings count too: a name still held by another number, from
            // the defaults or an earlier entry, is refused. Entries come in text order of their
            // keys, so "10" is applied before "2".
            if (settings.LayerIndex(name) >= 0 && settings.LayerIndex(name) != index)
                return ctx.Fail("layer name '" + name + "' is used twice");
            settings.layers[static_cast<size_t>(index)] = name;
        }
    }
    for (size_t i = 0; i < file.tags.size(); ++i) {
        FieldPathScope at(ctx, "tags");
        FieldPathScope entry(ctx, "[" + std::to_string(i) + "]");
        if (file.tags[i].empty()) return ctx.Fail("a tag needs a name");
        // Tags add to those already in the settings, and a repeated one is skipped without an
        // error.
        if (!settings.HasTag(file.tags[i])) settings.tags.push_back(file.tags[i]);
    }
    const auto& pairs = file.physics.ignoreCollisions;
    for (size_t i = 0; i < pairs.size(); ++i) {
        FieldPathScope at(ctx, "physics.ignoreCollisions");
        FieldPathScope entry(ctx, "[" + std::to_string(i) + "]");
        if (pairs[i].size() != 2) return ctx.Fail("must be two layer names");
        // Layers must have been applied by now, so that a pair can use names this same file
        // defines.
        const int a = settings.LayerIndex(pairs[i][0]), b = settings.LayerIndex(pairs[i][1]);
        if (a < 0 || b < 0) return ctx.Fail("'" + (a < 0 ? pairs[i][0] : pairs[i][1]) + "' is not a layer");
        settings.SetLayersCollide(a, b, false);
    }
    const NavigationRecord& nav = file.navigation;
    for (size_t i = 0; i < nav.agents.size(); ++i) {
        const NavAgentRecord& a = nav.agents[i];
        FieldPathScope at(ctx, "navigation.agents");
        FieldPathScope entry(ctx, "[" + std::to_string(i) + "]");
        // Written as a negated conjunction so that a NaN, which fails every comparison, is refused
        // as well. A climb of 0 passes; a slope of exactly 0 or 90 does not.
        if (!(a.radius > 0 && a.height > 0 && a.climb >= 0 && a.slope > 0 && a.slope < 90))
            return ctx.Fail("navigation agent '" + a.name + "' needs radius and height above 0, climb of 0 or more "
                            "and a slope between 0 and 90 degrees");
    }
    if (nav.areas.size() > 16) {
        FieldPathScope at(ctx, "navigation.areas");
        return ctx.Fail("at most 16 navigation areas");
    }
    // Unlike tags, a list given here replaces the defaults as a whole; an absent or empty list
    // keeps them.
    if (!nav.agents.empty()) settings.agentTypes.assign(nav.agents.begin(), nav.agents.end());
    if (!nav.areas.empty()) settings.navAreas.assign(nav.areas.begin(), nav.areas.end());
    return true;
}

}  // namespace

Content::Content(std::string root) : root_(std::move(root)) {}

// The environment variable wins without a check that the folder exists, and an empty value counts
// as unset. The folders near the binary must hold a project.json to be chosen: for
// /opt/game/bin/host these are /opt/game/bin/content, then /opt/game/content. The built-in folder
// comes last, unchecked.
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

// Checks the path twice, first as text and then with links resolved on disk. out is written only
// on success.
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
    // Normalising folds inner steps, so a climb can only remain at the front: "a/../b" becomes "b"
    // and passes, while "a/../../b" becomes "../b" and is refused.
    const fs::path normal = rel.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") {
        error = "'" + std::string(contentPath) + "' leaves the content folder";
        return false;
    }
    // Links inside the content folder must not lead out of it either.
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(root_), ec);
    // The weak form accepts a path whose last parts do not exist, so a missing file is reported
    // later by the read and not here.
    const fs::path full = fs::weakly_canonical(root / normal, ec);
    // Compares whole path components, not characters: with the root /data/content, the path
    // /data/content2/x differs at its third component, though as text it starts with the root.
    const auto mismatch = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (mismatch.first != root.end()) {
        error = "'" + std::string(contentPath) + "' leads out of the content folder";
        return false;
    }
    out = full.string();
    return true;
}

bool Content::ReadText(std::string_view contentPath, std::string& text, std::string& error) const {
    std::string file;
    if (!Resolve(contentPath, file, error)) return false;
    // Only read errors get the path put in front.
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
    // Checked before opening, since on some platforms a directory opens as a stream and fails only
    // when read.
    if (!fs::is_regular_file(path, ec)) {
        error = fs::exists(path, ec) ? "is not a file" : "no such file";
        return false;
    }
    // Binary mode keeps the bytes as they are, without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::ostringstream buf;
    // An empty file inserts nothing and sets the fail bit of buf, but the text is still empty and
    // the read succeeds, so buf must not be tested here.
    buf << in.rdbuf();
    text = buf.str();
    return true;
}

bool WriteFileText(const std::string& path, std::string_view text, std::string& error) {
    // The temporary file sits beside the target, which keeps the rename within one folder. Until
    // that rename the old file is untouched.
    const std::string temp = path + ".tmp";
    {
        // The inner block closes the stream before the rename, which some platforms refuse for an
        // open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Buffered data may not have reached the file yet; flushing brings a write error, such as
        // a full disk, out in time for the check below.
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

bool LoadProjectSettings(const Content& content, ProjectSettings& settings, std::string& error) {
    // Set first, so that the caller holds the defaults after any failure, a missing project.json
    // included.
    settings = ProjectSettings::Defaults();
    JsonDocument doc;
    if (!content.ReadJson("project.json", doc, error)) return false;
    FieldContext ctx;
    ProjectFile file;
    // The file is applied to a separate copy, because ApplyProjectFile can fail after changing
    // some settings. Only a complete result is moved to the caller.
    ProjectSettings read = ProjectSettings::Defaults();
    if (!FieldCodec<ProjectFile>::Read(doc.Root(), file, ctx) || !ApplyProjectFile(file, read, ctx)) {
        error = "project.json: " + ctx.FieldError();
        return false;
    }
    settings = std::move(read);
    return true;
}

}  // namespace engine
