/*
 * Maintains the scene tree and the life state that Refs watch. A parent owns its children and the
 * world owns the top-level objects in it, so moving an object means moving its unique_ptr from one
 * list to another. Objects may also be staged, that is built outside the world; their changes are
 * made without telling the world, while those of objects in it are reported.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/component.h"
#include "engine/core/life_watch.h"
#include "engine/core/world.h"

namespace engine {

void ThrowEmptyReference(const std::string& typeName, bool destroyed) {
    // The watch is told before the throw, and only of targets that once existed; a Ref that was
    // never set just throws.
    if (destroyed)
        if (LifeWatch* watch = ActiveLifeWatch()) watch->OnDestroyedRef(typeName);
    throw EmptyReferenceError("empty reference to " + typeName);
}

SceneObject::SceneObject(World& world, std::string name)
    : world_(world), life_(std::make_shared<LifeState>()), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children first, then components: nothing is called back from here.
    children_.clear();
    components_.clear();
    // Refs share this state and can outlive the object, so they read the flag instead of freed
    // memory. It falls last: Refs to this object still resolve while its children and components
    // are destroyed.
    life_->alive = false;
}

void SceneObject::SetLayer(int layer) {
    // Layers serve as bit positions in 32-bit masks and as indices into tables of 32, so a value
    // outside 0..31 must not get in.
    if (layer < 0 || layer > 31) throw std::out_of_range("layer " + std::to_string(layer) + " is not 0..31");
    // The world is called while `layer_` still holds the old value.
    if (layer_ != layer && inWorld_) world_.OnLayerChanged();
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (inWorld_) world_.OnActiveChanged(*this);
}

SceneObject& SceneObject::Child(int index) const {
    if (index < 0 || index >= ChildCount())
        throw std::out_of_range("'" + Path() + "' has no child " + std::to_string(index));
    return *children_[static_cast<size_t>(index)];
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

int SceneObject::SiblingIndex() const {
    // Top-level objects have no sibling index here, even in the world, so SetSiblingIndex does
    // nothing for them.
    if (!parent_) return -1;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    const int from = SiblingIndex();
    if (from < 0) return;
    auto& siblings = parent_->children_;
    // The index is the final place, counted after the object is taken out: in A B C D, moving A to
    // 2 gives B C A D. Clamping to size - 1 keeps it valid for the shortened list.
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    std::unique_ptr<SceneObject> self = std::move(siblings[static_cast<size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(self));
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
    if (parent == parent_) return;
    // Walking up from the new parent also catches an object made its own parent. It must come
    // before anything is detached, since a loop would leave the objects owning each other.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) throw std::invalid_argument("'" + name_ + "' cannot become a child of its own child");
    // Read before the move, while the old parent still determines the placement.
    const Vec3 worldPosition = transform_.Position();
    const Quat worldRotation = transform_.Rotation();

    // Holds ownership between the two lists; erasing the entry without first moving the pointer
    // out would destroy this object in the middle of its own method.
    std::unique_ptr<SceneObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
    } else if (inWorld_) {
        auto& roots = world_.roots_;
        auto it = std::find_if(roots.begin(), roots.end(), [this](auto& c) { return c.get() == this; });
        if (it == roots.end()) throw std::logic_error("'" + name_ + "' is not in the world");
        self = std::move(*it);
        roots.erase(it);
    } else {
        // Its owning pointer is held by whoever staged it, so there is no list here to take it
        // from. AdoptStaged takes that pointer as an argument instead.
        throw std::logic_error("a staged top-level object cannot be moved; add it to the world first");
    }
    parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(self));
    else
        world_.roots_.push_back(std::move(self));

    // Whatever was computed from the old parent no longer holds, even when the world placement is
    // to be kept.
    transform_.MarkDirty();
    if (keepWorldPlacement) transform_.SetPositionAndRotation(worldPosition, worldRotation);
    if (inWorld_) world_.OnActiveChanged(*this);
}

SceneObject& SceneObject::AdoptStaged(std::unique_ptr<SceneObject> child) {
    // On a throw the child is destroyed with the argument, as ownership has already passed in.
    if (inWorld_ || child->inWorld_ || child->parent_)
        throw std::logic_error("AdoptStaged takes a staged top-level object under a staged parent");
    child->parent_ = this;
    child->transform_.MarkDirty();
    children_.push_back(std::move(child));
    return *children_.back();
}

Component& SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    // Taken before the move, which leaves `component` null. The back pointer is set before the
    // world hears of the component.
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    if (inWorld_) world_.OnComponentAttached(c);
    return c;
}

void SceneObject::Destroy() { world_.RequestDestroy(*this); }

// The flag sits on the root, so it covers the whole tree. A child later moved under another root
// takes that root's answer.
void SceneObject::KeepAcrossLoads() { Root().keptAcrossLoads_ = true; }

bool SceneObject::IsKeptAcrossLoads() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->keptAcrossLoads_;
}

}  // namespace engine
