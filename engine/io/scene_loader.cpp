/*
 * Turns scene and template JSON into trees of staged objects, and hands a tree over only when
 * everything in it has built without an error. A Builder walks the object nodes, gives each file
 * its own Scope of ids and queues references between objects; ResolveRefs has to run after the
 * last object is built, because a reference may name one further down. Faults travel as LoadError
 * until SceneLoader turns them into a failed result with an error text. SceneLoader also caches
 * parsed templates and assets, and the functions at the end copy templates into a world through
 * it.
 */
#include "engine/io/scene_loader.h"

#include <algorithm>
#include <deque>
#include <set>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/io/required_fields.h"
#include "engine/io/template.h"

namespace engine {

namespace {

// Thrown from any depth of the build. StageDocument, StageTemplate and LoadTemplate catch this
// type alone, so an exception of another type passes through them to the caller.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Also the base for what an override may change, which is these keys without "id" and "children".
// A new key added here is therefore accepted in overrides too, unless BuildInstance refuses it.
const std::set<std::string, std::less<>> kObjectKeys = {"id",    "name",     "tag",        "layer",   "active",
                                                        "position", "rotation", "scale", "components", "children"};
const std::set<std::string, std::less<>> kInstanceExtraKeys = {"template", "overrides"};

// Deeper trees are mistakes (generated files gone wrong), and every walk of the
// tree (transforms, paths, the trace) pays for each level.
constexpr int kMaxObjectDepth = 100;

// The ids of one file. A template copied into a file with an id exposes its
// own ids to that file as "<instance id>/<id>".
struct Scope {
    std::string file;
    // The pointers do not own the objects; they serve only while the Builder and the tree it is
    // building are alive.
    std::map<std::string, SceneObject*, std::less<>> ids;
    Scope* outer = nullptr;
    std::string prefix;

    // Enters the id here and then, with the prefix, in each scope further out. With a copy "door"
    // inside a copy "house", the id "handle" becomes "door/handle" in the house file and
    // "house/door/handle" in the scene. A copy without an id has an empty prefix, and its inner
    // ids stay private to it.
    void Register(const std::string& id, SceneObject* object, const std::string& where) {
        if (!ids.emplace(id, object).second) throw LoadError(where + ": id '" + id + "' is used twice in " + file);
        if (outer && !prefix.empty()) outer->Register(prefix + "/" + id, object, where);
    }
};

// A reference read from a field but not yet looked up. It keeps the scope of the file it was
// written in, since the same id may mean different objects in different files.
struct PendingRef {
    Scope* scope;
    std::string id;
    FieldContext::AssignRef assign;
    std::string where;
};

// Builds staged objects from one file and everything it pulls in.
class Builder : public FieldContext {
public:
    // `templateStack` names the templates already being built around this Builder, so that a
    // template containing itself is noticed across Builders as well.
    Builder(SceneLoader& loader, World& world, std::vector<std::string> templateStack = {})
        : loader_(loader), world_(world), templateStack_(std::move(templateStack)) {}

    Scope& NewScope(std::string file, Scope* outer, std::string prefix) {
        scopes_.push_back(Scope{std::move(file), {}, outer, std::move(prefix)});
        return scopes_.back();
    }

    // `index`: the object's place in its list, for messages about objects without a usable name.
    std::unique_ptr<SceneObject> BuildObject(const JsonNode& node, Scope& scope, const std::string& parentPath,
                                             size_t index = 0);
    void ResolveRefs();

    // ---- FieldContext ----
    bool DeferObjectRef(const std::string& id, AssignRef assign) override {
        // The message position is made into text now, because where_ and the field path will have
        // moved on by the time ResolveRefs reports a problem. Success here means only that the
        // reference is queued, not that its id exists.
        refs_.push_back({current_, id, std::move(assign), where_ + ": field " + PathText()});
        return true;
    }
    bool LayerIndex(const std::string& name, int& index) override {
        index = loader_.Settings().LayerIndex(name);
        return index >= 0 || Fail("'" + name + "' is not one of the project's layers");
    }
    bool ReadContentJson(const std::string& path, JsonDocument& document) override {
        std::string error;
        return loader_.GetContent().ReadJson(path, document, error) || Fail(error);
    }
    std::shared_ptr<void> CachedAsset(const std::string& path, std::type_index type) override {
        return loader_.CachedAsset(path, type);
    }
    void StoreAsset(const std::string& path, std::type_index type, std::shared_ptr<void> asset) override {
        loader_.StoreAsset(path, type, std::move(asset));
    }
    bool LoadTemplate(const std::string& path, std::shared_ptr<const TemplateData>& out) override;
    const AudioClipLibrary* Sounds() override { return loader_.Sounds(); }
    const ComponentType* FindComponentType(const std::string& name) override {
        const ComponentType* type = loader_.Registry().Find(name);
        if (!type) Fail("unknown component type '" + name + "'");
        return type;
    }

private:
    std::unique_ptr<SceneObject> BuildInstance(const JsonNode& node, Scope& scope, const std::string& parentPath,
                                               size_t index);
    void CheckKeys(const JsonNode& node, bool instance, const std::string& where) const;
    void ApplyProperties(const JsonNode& node, SceneObject& object, const std::string& where);
    void AdoptChildren(const JsonNode& node, SceneObject& object, Scope& scope, const std::string& path,
                       const std::string& where);
    void RegisterId(const JsonNode& node, Scope& scope, SceneObject& object, const std::string& where);
    void AddComponents(const JsonNode& list, SceneObject& object, Scope& scope, const std::string& where,
                       bool mergeIntoExisting);
    void ApplyFields(const JsonNode& node, Component& component, const ComponentType& type, Scope& scope,
                     const std::string& where);
    // Reads one plain value through a fresh context, so the field path and error of the Builder's
    // own context stay untouched. A wrong kind of value throws and never returns the default.
    template <class T>
    T ReadValue(const JsonNode& n, const std::string& what, const std::string& where) {
        FieldContext ctx;
        T value{};
        if (!FieldCodec<T>::Read(n, value, ctx)) throw LoadError(where + ": " + what + ": " + ctx.Error());
        return value;
    }

    SceneLoader& loader_;
    World& world_;
    // A deque, because Scope references and pointers are held while more scopes are added, and
    // push_back on a deque leaves existing elements where they are. A vector would move them and
    // break `outer`, `current_` and the queued references.
    std::deque<Scope> scopes_;
    std::vector<PendingRef> refs_;
    // This and where_ are set by ApplyFields before each field is read, for DeferObjectRef to pick
    // up.
    Scope* current_ = nullptr;
    std::string where_;
    // Template paths being built at this moment, outermost first.
    std::vector<std::string> templateStack_;
    int depth_ = 0;  // of the object being built, counted through template copies
};

// Holds the depth of the object being built for the length of a scope.
class DepthScope {
public:
    explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
    ~DepthScope() { --depth_; }
    // A copy would lower the counter a second time when destroyed.
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& depth_;
};

// A path short enough for a message: its first two names, "...", its last.
std::string ShortPath(const std::string& path) {
    std::vector<size_t> slashes;
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] == '/') slashes.push_back(i);
    // Up to four names stay whole. "a/b/c/d/e" has four slashes and becomes "a/b/.../e".
    if (slashes.size() < 4) return path;
    return path.substr(0, slashes[1]) + "/.../" + path.substr(slashes.back() + 1);
}

// An object that has no usable name yet, by its place: "object 3 of the scene".
std::string PlaceWhere(const Scope& scope, const std::string& parentPath, size_t index) {
    return scope.file + ": object " + std::to_string(index) + " " +
           (parentPath.empty() ? std::string("of the scene") : "under '" + ShortPath(parentPath) + "'");
}

std::string ObjectWhere(const Scope& scope, const std::string& path) {
    return scope.file + ": object '" + path + "'";
}

// Refuses misspelt keys instead of ignoring them. "template" never reaches this check with
// `instance` false, because BuildObject sends such nodes to BuildInstance first.
void Builder::CheckKeys(const JsonNode& node, bool instance, const std::string& where) const {
    for (const std::string& key : node.MemberNames()) {
        if (kObjectKeys.count(key) || (instance && kInstanceExtraKeys.count(key))) continue;
        throw LoadError(where + ": unknown key '" + key + "'" +
                        (key == "overrides" ? " (overrides belong to template copies)" : ""));
    }
}

// Builds the node and everything below it, depth first. The unfinished tree is held by unique_ptr,
// so a LoadError from any level destroys what was built on the way out.
std::unique_ptr<SceneObject> Builder::BuildObject(const JsonNode& node, Scope& scope, const std::string& parentPath,
                                                 size_t index) {
    DepthScope depth(depth_);
    // The counter was raised just above, so level 100 still builds and level 101 throws. A
    // template copy uses two levels, one for its own node and one for the template's object.
    if (depth_ > kMaxObjectDepth)
        throw LoadError(scope.file + ": object '" + ShortPath(parentPath) + "': objects nest more than " +
                        std::to_string(kMaxObjectDepth) + " levels deep");
    if (!node.IsObject()) throw LoadError(PlaceWhere(scope, parentPath, index) + " is " + node.KindName() + ", not an object");
    if (node.HasMember("template")) return BuildInstance(node, scope, parentPath, index);

    std::string name = "Object";
    if (node.HasMember("name")) {
        const std::string at = PlaceWhere(scope, parentPath, index);
        name = ReadValue<std::string>(node.Member("name"), "name", at);
        // Paths of names find objects: a name must be a whole segment of one.
        if (name.empty()) throw LoadError(at + ": name is empty (leave \"name\" out for the default \"Object\")");
        if (name.find('/') != std::string::npos) throw LoadError(at + ": name '" + name + "' may not contain '/'");
    }
    // Used in messages and passed to the children; the object itself gets only its name.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    const std::string where = ObjectWhere(scope, path);
    CheckKeys(node, false, where);

    std::unique_ptr<SceneObject> object = world_.CreateStagedObject(name);
    ApplyProperties(node, *object, where);
    RegisterId(node, scope, *object, where);
    // Without merging, two entries of the same type give the object two components.
    AddComponents(node.Member("components"), *object, scope, where, false);
    AdoptChildren(node, *object, scope, path, where);
    return object;
}

void Builder::AdoptChildren(const JsonNode& node, SceneObject& object, Scope& scope, const std::string& path,
                            const std::string& where) {
    const JsonNode children = node.Member("children");
    if (!children.IsNull() && !children.IsArray()) throw LoadError(where + ": \"children\" must be an array");
    for (size_t i = 0; i < children.Size(); ++i) object.AdoptStaged(BuildObject(children.At(i), scope, path, i));
}

// Builds the template's object first and then lays the copy's own changes over it, followed by the
// overrides. Later steps win: an override that names the template's root object replaces what the
// copy's own keys set on it.
std::unique_ptr<SceneObject> Builder::BuildInstance(const JsonNode& node, Scope& scope, const std::string& parentPath,
                                                   size_t index) {
    const std::string at = PlaceWhere(scope, parentPath, index) + " (a template copy)";
    const std::string path = ReadValue<std::string>(node.Member("template"), "template", at);
    CheckKeys(node, true, at);
    // Without this check a template that copies itself would go on until the depth limit, with a
    // message that hides the cause. With x, a, b on the stack and a named again, the chain starts
    // at a and reads "a -> b -> a".
    if (auto first = std::find(templateStack_.begin(), templateStack_.end(), path); first != templateStack_.end()) {
        std::string chain;
        for (auto it = first; it != templateStack_.end(); ++it) chain += *it + " -> ";
        throw LoadError(at + ": template '" + path + "' contains itself (" + chain + path + ")");
    }
    std::string error;
    std::shared_ptr<const TemplateData> tmpl = loader_.GetTemplate(path, error);
    if (!tmpl) throw LoadError(at + ": " + error);

    std::string id;
    if (node.HasMember("id")) id = ReadValue<std::string>(node.Member("id"), "id", at);
    // The copy's id becomes the prefix under which the template's ids are seen in the outer file.
    // It is checked for being empty or holding a slash later, in RegisterId.
    Scope& inner = NewScope(path, &scope, id);
    templateStack_.push_back(path);
    std::unique_ptr<SceneObject> object;
    try {
        // Built with the outer parent path and index, so that messages place the template's
        // objects where they will stand in the final tree.
        object = BuildObject(tmpl->document.Root().Member("object"), inner, parentPath, index);
    } catch (const LoadError& e) {
        // The template's own message says where in the template; this says which copy.
        throw LoadError(at + ": " + e.what());
    }
    // Popped before the copy's own components and children are read: these belong to the outer
    // file, so a child of this copy may use the same template again. When the build throws, the
    // pop is skipped, which does no harm because the whole Builder is then given up.
    templateStack_.pop_back();

    // What the copy changes, read in the outer file.
    if (node.HasMember("name"))
        object->SetName(ReadValue<std::string>(node.Member("name"), "name", at));
    // Asks the object for its name, since it may come from the template and not from this node.
    const std::string objectPath = parentPath.empty() ? object->Name() : parentPath + "/" + object->Name();
    const std::string where = ObjectWhere(scope, objectPath);
    ApplyProperties(node, *object, where);
    // The id goes to the template's root object, which may have an id of its own. It is then found
    // under both, such as "door" and "door/root".
    RegisterId(node, scope, *object, where);
    AddComponents(node.Member("components"), *object, scope, where, true);
    AdoptChildren(node, *object, scope, objectPath, where);

    const JsonNode overrides = node.Member("overrides");
    if (!overrides.IsNull() && !overrides.IsObject())
        throw LoadError(where + ": \"overrides\" must map ids of the template to changes");
    for (const std::string& innerId : overrides.MemberNames()) {
        // The inner scope also holds the ids of templates nested in this one, so "lock/key"
        // reaches into a copy with the id "lock". Children added by the copy itself are registered
        // in the outer scope and cannot be overridden here.
        auto it = inner.ids.find(innerId);
        if (it == inner.ids.end())
            throw LoadError(where + ": overrides: '" + innerId + "' names no object of template " + path);
        const JsonNode change = overrides.Member(innerId);
        const std::string changeWhere = where + ": overrides '" + innerId + "'";
        if (!change.IsObject()) throw LoadError(changeWhere + ": expected an object");
        for (const std::string& key : change.MemberNames())
            if (key == "id" || key == "children" || !kObjectKeys.count(key))
                throw LoadError(changeWhere + ": '" + key + "' cannot be overridden");
        if (change.HasMember("name"))
            it->second->SetName(ReadValue<std::string>(change.Member("name"), "name", changeWhere));
        ApplyProperties(change, *it->second, changeWhere);
        // References in an override are looked up in the outer file, where the override is
        // written. To name an object of the template they need the long form, such as
        // "door/handle".
        AddComponents(change.Member("components"), *it->second, scope, changeWhere, true);
    }
    return object;
}

// Touches only what the node mentions. That lets one method serve new objects, template copies and
// overrides, with everything absent keeping its earlier value.
void Builder::ApplyProperties(const JsonNode& node, SceneObject& object, const std::string& where) {
    if (node.HasMember("tag")) {
        const std::string tag = ReadValue<std::string>(node.Member("tag"), "tag", where);
        if (!loader_.Settings().HasTag(tag)) {
            std::string known;
            for (const auto& t : loader_.Settings().tags) known += (known.empty() ? "" : ", ") + t;
            throw LoadError(where + ": tag '" + tag + "' is not one of the project's tags (" + known + ")");
        }
        object.SetTag(tag);
    }
    if (node.HasMember("layer")) {
        const JsonNode layer = node.Member("layer");
        int index = -1;
        // A layer may be given by name or by number. A name has to be in the project settings,
        // while a number only has to lie in 0..31 and may point at a layer without a name.
        if (layer.IsString()) {
            index = loader_.Settings().LayerIndex(layer.AsString());
            if (index < 0) {
                std::string known;
                // Layers without a name are left out of the list, as they could not be chosen by
                // name.
                for (const auto& l : loader_.Settings().layers)
                    if (!l.empty()) known += (known.empty() ? "" : ", ") + l;
                throw LoadError(where + ": layer '" + layer.AsString() + "' is not one of the project's layers (" + known + ")");
            }
        } else {
            index = ReadValue<int>(layer, "layer", where);
            if (index < 0 || index > 31) throw LoadError(where + ": layer " + std::to_string(index) + " is not 0..31");
        }
        object.SetLayer(index);
    }
    if (node.HasMember("active")) object.SetActive(ReadValue<bool>(node.Member("active"), "active", where));
    Transform& t = object.GetTransform();
    if (node.HasMember("position")) t.SetLocalPosition(ReadValue<Vec3>(node.Member("position"), "position", where));
    if (node.HasMember("rotation")) t.SetLocalRotation(ReadValue<Quat>(node.Member("rotation"), "rotation", where));
    if (node.HasMember("scale")) {
        const JsonNode scale = node.Member("scale");
        // A single number scales all axes alike: 2 becomes {2, 2, 2}.
        if (scale.IsNumber()) {
            const auto s = ReadValue<float>(scale, "scale", where);
            t.SetLocalScale({s, s, s});
        } else {
            t.SetLocalScale(ReadValue<Vec3>(scale, "scale", where));
        }
    }
}

void Builder::RegisterId(const JsonNode& node, Scope& scope, SceneObject& object, const std::string& where) {
    if (!node.HasMember("id")) return;
    const std::string id = ReadValue<std::string>(node.Member("id"), "id", where);
    if (id.empty()) throw LoadError(where + ": id is empty");
    // The slash is kept for ids that Scope::Register puts together, so a file's own id can never
    // clash with "door/handle" from a copy.
    if (id.find('/') != std::string::npos) throw LoadError(where + ": id '" + id + "' may not contain '/'");
    scope.Register(id, &object, where);
}

// With `mergeIntoExisting`, an entry changes the first component of exactly its type and adds one
// only when there is none. Two entries of one type then both land on the same component, the
// second over the first.
void Builder::AddComponents(const JsonNode& list, SceneObject& object, Scope& scope, const std::string& where,
                            bool mergeIntoExisting) {
    if (list.IsNull()) return;
    if (!list.IsArray()) throw LoadError(where + ": \"components\" must be an array");
    for (size_t i = 0; i < list.Size(); ++i) {
        const JsonNode node = list.At(i);
        const JsonNode typeNode = node.Member("type");
        if (!node.IsObject() || !typeNode.IsString())
            throw LoadError(where + ": component " + std::to_string(i) + " needs a \"type\"");
        const std::string typeName = typeNode.AsString();
        const ComponentType* type = loader_.Registry().Find(typeName);
        if (!type) throw LoadError(where + ": unknown component type '" + typeName + "'");

        Component* component = nullptr;
        if (mergeIntoExisting)
            for (const auto& c : object.Components())
                if (std::type_index(typeid(*c)) == type->type) {
                    component = c.get();
                    break;
                }
        if (!component) component = &object.AttachComponent(type->create());
        ApplyFields(node, *component, *type, scope, where + ": component " + typeName);
    }
}

// Fields the node leaves out keep their values, which are the component's defaults when new and
// the template's when merging. "type" and "enabled" are taken before the lookup, so a described
// field with either name could not be set from a file.
void Builder::ApplyFields(const JsonNode& node, Component& component, const ComponentType& type, Scope& scope,
                          const std::string& where) {
    void* self = dynamic_cast<void*>(&component);  // the fields were described on the most derived type
    for (const std::string& key : node.MemberNames()) {
        if (key == "type") continue;
        if (key == "enabled") {
            component.SetEnabled(ReadValue<bool>(node.Member(key), "enabled", where));
            continue;
        }
        const FieldInfo* field = type.fields->Find(key);
        if (!field) {
            std::string known;
            for (const auto& f : type.fields->All()) known += (known.empty() ? "" : ", ") + f.name;
            throw LoadError(where + ": unknown field '" + key + "'" +
                            (known.empty() ? " (it has no serialized fields)" : " (fields: " + known + ")"));
        }
        // Set again for each field, before the read, because the read may call back into this
        // Builder to queue a reference.
        current_ = &scope;
        where_ = where;
        FieldPathScope path(*this, key);
        if (!field->read(node.Member(key), self, *this)) throw LoadError(where + ": field " + Error());
    }
}

// Looks each id up in the scope of the file that wrote it, so a template can name its own objects
// and those of copies inside it, but none of the file that uses it.
void Builder::ResolveRefs() {
    for (PendingRef& ref : refs_) {
        auto it = ref.scope->ids.find(ref.id);
        if (it == ref.scope->ids.end())
            throw LoadError(ref.where + ": reference '" + ref.id + "' names no object in " + ref.scope->file);
        // The assigner answers with an empty text on success, or with the reason it refuses the
        // object.
        const std::string problem = ref.assign(it->second);
        if (!problem.empty()) throw LoadError(ref.where + ": " + problem);
    }
    refs_.clear();
}

// Fetches the parsed template and then proves that it builds. The result of the trial is thrown
// away; only the parsed data goes to the field.
bool Builder::LoadTemplate(const std::string& path, std::shared_ptr<const TemplateData>& out) {
    std::string error;
    out = loader_.GetTemplate(path, error);
    if (!out) return Fail(error);
    // A template named by a field is built once on the side, so that a broken
    // template stops the scene that names it instead of failing later in play.
    if (std::find(templateStack_.begin(), templateStack_.end(), path) != templateStack_.end()) return true;
    std::vector<std::string> stack = templateStack_;
    stack.push_back(path);
    try {
        // A separate Builder keeps the trial's ids, queued references and depth out of the build
        // in progress, while the copied stack still lets it notice cycles.
        Builder trial(loader_, world_, stack);
        Scope& scope = trial.NewScope(path, nullptr, "");
        std::unique_ptr<SceneObject> discarded = trial.BuildObject(out->document.Root().Member("object"), scope, "");
        trial.ResolveRefs();
    } catch (const LoadError& e) {
        return Fail(std::string("template ") + e.what());
    }
    return true;
}

}  // namespace

// ---- SceneLoader ----

SceneLoader::SceneLoader(Content content, const ComponentRegistry& registry, ProjectSettings settings)
    : content_(std::move(content)), registry_(registry), settings_(std::move(settings)) {}

SceneLoader::~SceneLoader() = default;

// Checks the whole list before using it: the entries collect in a local vector, so a failure at
// any scene leaves the earlier build list in place.
bool SceneLoader::LoadBuildList(std::string& error) {
    const std::string file = "levels/build.json";
    JsonDocument doc;
    if (!content_.ReadJson(file, doc, error)) return false;
    const JsonNode scenes = doc.Root().Member("scenes");
    if (!scenes.IsArray() || scenes.Size() == 0) {
        error = file + ": needs \"scenes\", a list of at least one scene file";
        return false;
    }
    std::vector<BuildEntry> build;
    for (size_t i = 0; i < scenes.Size(); ++i) {
        if (!scenes.At(i).IsString()) {
            error = file + ": scene " + std::to_string(i) + " is not a path";
            return false;
        }
        std::string resolved;
        // Resolving only tests the path here. The entry stores the path as written, and StageScene
        // reads it through the content again.
        if (!content_.Resolve(scenes.At(i).AsString(), resolved, error)) {
            error = file + ": scene " + std::to_string(i) + ": " + error;
            return false;
        }
        build.push_back({scenes.At(i).AsString(), false});
    }
    build_ = std::move(build);
    return true;
}

// Replaces the whole list, leaving index 0 as the one valid scene. The flag makes StageScene read
// the path straight from the file system and not through the content.
void SceneLoader::UseSingleSceneFile(std::string fileSystemPath) {
    build_ = {BuildEntry{std::move(fileSystemPath), true}};
}

bool SceneLoader::StageScene(World& world, int buildIndex, StagedScene& out, std::string& error) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        error = "there is no scene " + std::to_string(buildIndex) + " in the build";
        return false;
    }
    const BuildEntry& entry = build_[static_cast<size_t>(buildIndex)];
    std::string text;
    if (entry.fileSystemPath) {
        if (!ReadFileText(entry.path, text, error)) {
            error = entry.path + ": " + error;
            return false;
        }
    } else if (!content_.ReadText(entry.path, text, error)) {
        return false;
    }
    return StageSceneText(world, text, entry.path, out, error);
}

bool SceneLoader::StageSceneText(World& world, std::string_view text, const std::string& label, StagedScene& out,
                                 std::string& error) {
    JsonDocument doc;
    std::string why;
    if (!doc.Parse(text, why)) {
        error = label + ": " + why;
        return false;
    }
    return StageDocument(world, doc, label, out, error);
}

// Clears out.roots at once, so a failed load leaves no roots of an earlier scene behind. The name
// and the new roots are written only after the last step that can throw a LoadError.
bool SceneLoader::StageDocument(World& world, const JsonDocument& doc, const std::string& label, StagedScene& out,
                                std::string& error) {
    out.roots.clear();
    try {
        const JsonNode root = doc.Root();
        if (!root.IsObject())
            throw LoadError(label + ": not a scene file: it holds " + root.KindName() +
                            ", and a scene is an object with \"format\": \"hideseek-scene\"");
        // Checked before the unknown keys, so that a file of another kind is told so and not
        // blamed for its first odd key.
        if (!root.Member("format").IsString() || root.Member("format").AsString() != "hideseek-scene")
            throw LoadError(label + ": not a scene file (it needs \"format\": \"hideseek-scene\")");
        for (const std::string& key : root.MemberNames())
            if (key != "format" && key != "name" && key != "objects")
                throw LoadError(label + ": unknown key '" + key + "'");
        const JsonNode name = root.Member("name");
        if (!name.IsString() || name.AsString().empty()) throw LoadError(label + ": the scene needs a \"name\"");
        const JsonNode objects = root.Member("objects");
        if (!objects.IsArray()) throw LoadError(label + ": \"objects\" must be an array");

        Builder builder(*this, world);
        Scope& scope = builder.NewScope(label, nullptr, "");
        std::vector<std::unique_ptr<SceneObject>> roots;
        for (size_t i = 0; i < objects.Size(); ++i) roots.push_back(builder.BuildObject(objects.At(i), scope, "", i));
        // Runs after all roots are built, since an object under the first root may refer to one
        // under the last.
        builder.ResolveRefs();
        for (const auto& r : roots) WarnOfEmptyRequiredFields(*r, label);
        out.name = name.AsString();
        out.roots = std::move(roots);
        return true;
    } catch (const LoadError& e) {
        error = e.what();
        return false;
    }
}

// Each template file is parsed once and then shared by its path. Only the outer shape is checked
// here; faults inside "object" show when it is built. A failed file is not remembered, so the next
// request reads it again.
std::shared_ptr<const TemplateData> SceneLoader::GetTemplate(const std::string& contentPath, std::string& error) {
    if (auto it = templates_.find(contentPath); it != templates_.end()) return it->second;
    auto data = std::make_shared<TemplateData>();
    data->path = contentPath;
    // A plain pointer: the loader has to outlive every template reference that is still used for
    // copying.
    data->loader = this;
    if (!content_.ReadJson(contentPath, data->document, error)) return nullptr;
    const JsonNode root = data->document.Root();
    if (!root.IsObject() || !root.Member("format").IsString() ||
        root.Member("format").AsString() != "hideseek-template" || !root.Member("object").IsObject()) {
        error = contentPath + ": not a template file (it needs \"format\": \"hideseek-template\" and one \"object\")";
        return nullptr;
    }
    for (const std::string& key : root.MemberNames())
        if (key != "format" && key != "object") {
            error = contentPath + ": unknown key '" + key + "'";
            return nullptr;
        }
    templates_[contentPath] = data;
    return data;
}

std::unique_ptr<SceneObject> SceneLoader::StageTemplate(World& world, const TemplateData& tmpl, std::string& error) {
    try {
        // The stack starts with the template's own path, so that a copy of itself directly inside
        // it is caught at once.
        Builder builder(*this, world, {tmpl.path});
        Scope& scope = builder.NewScope(tmpl.path, nullptr, "");
        std::unique_ptr<SceneObject> object = builder.BuildObject(tmpl.document.Root().Member("object"), scope, "");
        builder.ResolveRefs();
        // The insert succeeds only the first time a path is seen, so a template copied many times
        // in play warns once.
        if (warnedTemplates_.insert(tmpl.path).second) WarnOfEmptyRequiredFields(*object, tmpl.path);
        return object;
    } catch (const LoadError& e) {
        error = e.what();
        return nullptr;
    }
}

// A level loads with an empty required reference (the checker fails it), but
// says so as it loads, so that the fault it meets later has its cause in the log.
void SceneLoader::WarnOfEmptyRequiredFields(const SceneObject& root, const std::string& file) const {
    for (const EmptyRequiredField& f : FindEmptyRequiredFields(root, registry_))
        log::Warning(file + ": object '" + f.path + "': " + f.component + ": " + f.field +
                     " names nothing: the level cannot play without it");
}

std::shared_ptr<void> SceneLoader::CachedAsset(const std::string& path, std::type_index type) const {
    // The type is part of the key, so one file can be cached in several forms. Nothing stored
    // gives null.
    auto it = assets_.find({path, type});
    return it == assets_.end() ? nullptr : it->second;
}

void SceneLoader::StoreAsset(const std::string& path, std::type_index type, std::shared_ptr<void> asset) {
    assets_[{path, type}] = std::move(asset);
}

// ---- templates ----

static const std::string kNoPath;

// The result is a reference, so an empty TemplateRef needs a string that outlives the call.
const std::string& TemplateRef::Path() const { return data_ ? data_->path : kNoPath; }

// Clears `out` first: null in the file means no template, and a failed read leaves an empty
// reference as well.
bool FieldCodec<TemplateRef>::Read(const JsonNode& n, TemplateRef& out, FieldContext& ctx) {
    out = TemplateRef();
    if (n.IsNull()) return true;
    const JsonNode path = n.Member("template");
    // Exactly one member is allowed, so a stray key beside "template" is an error.
    if (!n.IsObject() || n.Size() != 1 || !path.IsString())
        return ctx.Fail(std::string("expected a template {\"template\": \"path\"} or null, found ") + n.KindName());
    std::shared_ptr<const TemplateData> data;
    if (!ctx.LoadTemplate(path.AsString(), data)) return false;
    out = TemplateRef(std::move(data));
    return true;
}

void FieldCodec<TemplateRef>::Write(JsonWriter& w, const TemplateRef& v) {
    if (!v) {
        w.Null();
        return;
    }
    w.BeginObject().Member("template", v.Path()).EndObject();
}

// Builds a fresh tree from the parsed JSON for each copy, so copies share no objects. On an empty
// reference or a failed build it logs the cause and returns an empty Ref, which callers have to
// expect.
static Ref<SceneObject> CopyTemplateAt(World& world, const TemplateRef& tmpl, SceneObject* parent,
                                       const World::Placement* placement) {
    if (!tmpl) {
        log::Error("cannot copy an empty template");
        return {};
    }
    std::string error;
    std::unique_ptr<SceneObject> staged = tmpl.Data()->loader->StageTemplate(world, *tmpl.Data(), error);
    if (!staged) {
        log::Error("cannot copy template " + tmpl.Path() + ": " + error);
        return {};
    }
    // The world takes ownership here; the caller gets only a Ref to the new object.
    return Ref<SceneObject>(&world.AddStaged(std::move(staged), parent, placement));
}

Ref<SceneObject> CopyTemplate(World& world, const TemplateRef& tmpl, SceneObject* parent) {
    return CopyTemplateAt(world, tmpl, parent, nullptr);
}

Ref<SceneObject> CopyTemplate(World& world, const TemplateRef& tmpl, SceneObject* parent, Vec3 worldPosition,
                              Quat worldRotation) {
    // Lives on the stack and is passed by pointer, so it is valid only until this call returns.
    const World::Placement placement{worldPosition, worldRotation};
    return CopyTemplateAt(world, tmpl, parent, &placement);
}

}  // namespace engine
