#pragma once
// The content folder: levels, templates, data assets and project settings.
// Paths written inside content files are relative to its root and may not leave it.

#include <string>
#include <string_view>

#include "engine/core/project_settings.h"

namespace engine {

class JsonDocument;

class Content {
public:
    explicit Content(std::string root);

    // HIDESEEK_CONTENT if set, else content/ beside the binary's folder, else the
    // source tree's content/.
    static std::string FindDefaultRoot(const char* argv0);

    const std::string& Root() const { return root_; }

    // The file a content path names; false with a reason for absolute paths,
    // paths that climb out of the root, and empty paths.
    bool Resolve(std::string_view contentPath, std::string& fileSystemPath, std::string& error) const;
    bool ReadText(std::string_view contentPath, std::string& text, std::string& error) const;
    // Reads and parses; errors read "<path>: line L, column C: why".
    bool ReadJson(std::string_view contentPath, JsonDocument& document, std::string& error) const;

private:
    std::string root_;
};

bool ReadFileText(const std::string& fileSystemPath, std::string& text, std::string& error);
// Writes through a temporary file and a rename, so a crash leaves the old file or the new one.
bool WriteFileText(const std::string& fileSystemPath, std::string_view text, std::string& error);

// content/project.json; absent keys keep the defaults.
bool LoadProjectSettings(const Content& content, ProjectSettings& settings, std::string& error);

}  // namespace engine
