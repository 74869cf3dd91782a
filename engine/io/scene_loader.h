#pragma once
// Reads scene and template files into the world. A file is read whole before
// anything enters the world: a file with an error loads nothing and says where
// (file, object, component, field) and why. docs/scene-format.md describes the files.

#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/core/world.h"
#include "engine/io/component_registry.h"
#include "engine/io/content.h"
#include "engine/io/json_node.h"

namespace engine {

class AudioClipLibrary;

class SceneLoader;

// A parsed template file, shared by every field that names it.
struct TemplateData {
    std::string path;  // content path
    JsonDocument document;
    SceneLoader* loader = nullptr;
};

class SceneLoader : public SceneSource {
public:
    SceneLoader(Content content, const ComponentRegistry& registry, ProjectSettings settings);
    ~SceneLoader() override;

    const Content& GetContent() const { return content_; }
    const ProjectSettings& Settings() const { return settings_; }
    const ComponentRegistry& Registry() const { return registry_; }
    // The sounds the scenes' audio clip fields name (the session's); not owned.
    void UseSounds(const AudioClipLibrary* sounds) { sounds_ = sounds; }
    const AudioClipLibrary* Sounds() const { return sounds_; }

    // ---- the build: scenes in order ----
    // Reads levels/build.json: {"scenes": ["levels/a.json", ...]}.
    bool LoadBuildList(std::string& error);
    // Makes the build a single scene file named by a path of the file system.
    void UseSingleSceneFile(std::string fileSystemPath);
    int SceneCount() const override { return static_cast<int>(build_.size()); }
    const std::string& ScenePath(int buildIndex) const { return build_.at(static_cast<size_t>(buildIndex)).path; }

    bool StageScene(World& world, int buildIndex, StagedScene& out, std::string& error) override;
    // A scene from text, for tests; `label` names it in messages.
    bool StageSceneText(World& world, std::string_view text, const std::string& label, StagedScene& out,
                        std::string& error);

    // ---- templates and data assets, read once ----
    std::shared_ptr<const TemplateData> GetTemplate(const std::string& contentPath, std::string& error);
    // Builds a copy of a template, staged (not yet in the world).
    std::unique_ptr<SceneObject> StageTemplate(World& world, const TemplateData& tmpl, std::string& error);

    std::shared_ptr<void> CachedAsset(const std::string& path, std::type_index type) const;
    void StoreAsset(const std::string& path, std::type_index type, std::shared_ptr<void> asset);

private:
    struct BuildEntry {
        std::string path;
        bool fileSystemPath = false;
    };
    bool StageDocument(World& world, const JsonDocument& doc, const std::string& label, StagedScene& out,
                       std::string& error);
    void WarnOfEmptyRequiredFields(const SceneObject& root, const std::string& file) const;

    Content content_;
    const ComponentRegistry& registry_;
    const AudioClipLibrary* sounds_ = nullptr;
    ProjectSettings settings_;
    std::vector<BuildEntry> build_;
    std::map<std::string, std::shared_ptr<TemplateData>> templates_;
    std::map<std::string, bool> validatedTemplates_;
    std::set<std::string> warnedTemplates_;  // of empty required references, once a template
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> assets_;
};

}  // namespace engine
