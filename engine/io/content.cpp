#include "engine/io/content.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/json_node.h"

#ifndef HIDESEEK_CONTENT_DIR
#define HIDESEEK_CONTENT_DIR "content"
#endif

namespace engine {

namespace fs = std::filesystem;

Content::Content(std::string root) : root_(std::move(root)) {}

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
    const fs::path normal = rel.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") {
        error = "'" + std::string(contentPath) + "' leaves the content folder";
        return false;
    }
    // Links inside the content folder must not lead out of it either.
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(root_), ec);
    const fs::path full = fs::weakly_canonical(root / normal, ec);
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
    buf << in.rdbuf();
    text = buf.str();
    return true;
}

bool WriteFileText(const std::string& path, std::string_view text, std::string& error) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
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
            if (key.empty() || *end || index < 0 || index >= ProjectSettings::kLayerCount)
                return fail("layer number '" + key + "' is not 0..31");
            const JsonNode name = layers.Member(key);
            if (!name.IsString() || name.AsString().empty()) return fail("layer " + key + " needs a name");
            if (settings.LayerIndex(name.AsString()) >= 0 && settings.LayerIndex(name.AsString()) != index)
                return fail("layer name '" + name.AsString() + "' is used twice");
            settings.layers[static_cast<size_t>(index)] = name.AsString();
        }
    }
    if (const JsonNode tags = root.Member("tags"); !tags.IsNull()) {
        if (!tags.IsArray()) return fail("\"tags\" must be an array of names");
        for (size_t i = 0; i < tags.Size(); ++i) {
            if (!tags.At(i).IsString() || tags.At(i).AsString().empty())
                return fail("tag " + std::to_string(i) + " must be a name");
            if (!settings.HasTag(tags.At(i).AsString())) settings.tags.push_back(tags.At(i).AsString());
        }
    }
    return true;
}

}  // namespace engine
