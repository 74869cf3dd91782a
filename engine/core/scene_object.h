#pragma once
// Scene object: a named, tagged node of the scene with a transform, components
// and ordered children. The scene owns it; everything else holds a Ref.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class World;

class SceneObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& GetWorld() const { return world_; }
    const LifeHandle& Life() const { return life_; }
    // Unique within a world, given in order of creation; 0 until the object is in the world.
    uint64_t Id() const { return id_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    // ---- shown or hidden ----
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    // ---- hierarchy ----
    SceneObject* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject& Child(int index) const;
    SceneObject* FindChild(std::string_view name) const;
    SceneObject& Root();
    // Moves the object under `parent` (nullptr: to the top of the scene), as the last child.
    void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
    int SiblingIndex() const;
    // Moves the object to `index` among its parent's children (clamped to them);
    // the others keep their order. Nothing for a top-level object.
    void SetSiblingIndex(int index);
    // Loaders build staged trees with this; both objects must still be staged.
    SceneObject& AdoptStaged(std::unique_ptr<SceneObject> child);
    bool IsInWorld() const { return inWorld_; }
    std::string Path() const;  // "Canvas/HUD/Joystick"

    // ---- components ----
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        AttachComponent(std::move(owned));
        return ref;
    }
    Component& AttachComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; hidden objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeHidden = false) const {
        if (!includeHidden && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->template GetComponentInChildren<T>(includeHidden)) return t;
        return nullptr;
    }
    // This object first, then up the parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // ---- lifetime ----
    // Destroys the object with its children at the end of the frame.
    void Destroy();
    bool IsDestroyRequested() const { return destroyRequested_; }
    // The object (its whole top-level tree) survives scene loads.
    void KeepAcrossLoads();
    bool IsKeptAcrossLoads() const;

private:
    friend class World;
    friend class Component;

    void RefreshActiveInHierarchy(bool parentActive);

    World& world_;
    LifeHandle life_;
    uint64_t id_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true when it enters the world shown
    bool inWorld_ = false;            // false while staged by a loader
    bool destroyRequested_ = false;
    bool keptAcrossLoads_ = false;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
