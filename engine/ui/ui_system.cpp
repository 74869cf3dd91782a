/*
 * Finds what lies under a pointer and delivers queued input to it. DrawOrder flattens the canvases
 * into a list from bottom to top, TopmostAt takes the last hit in it, and the helpers climb from
 * there to a component that handles the event. A down stores its handler under the pointer id, and
 * later moves and the up go to that stored handler, wherever the pointer is by then. A move can
 * replace it with a drag taker, and the up removes it.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace {

// Visits a parent before its children, which puts children on top in the draw order. An inactive
// object ends the walk for its whole subtree.
template <class F>
void Walk(SceneObject& o, const F& fn) {
    if (!o.ActiveInHierarchy()) return;
    fn(o);
    for (int i = 0; i < o.ChildCount(); ++i) Walk(o.Child(i), fn);
}

// Unlike Walk, this also visits inactive objects; DrawOrder drops inactive canvases later, when it
// walks them.
template <class F>
void ForEachObject(SceneObject& o, const F& fn) {
    fn(o);
    for (int i = 0; i < o.ChildCount(); ++i) ForEachObject(o.Child(i), fn);
}

// The search starts at the element itself, and a null element, from a press that hit nothing,
// gives nullptr.
Component* HandlerAbove(SceneObject* o) {
    for (; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (c->IsShown() && dynamic_cast<PointerHandler*>(c.get())) return c.get();
    return nullptr;
}

// The nearest shown drag taker around the handler's element that takes this drag.
Component* DragTakerAround(const Component& handler, const PointerEvent& e) {
    // Starting at the parent keeps a handler from taking the drag over from its own object. After
    // a handover, the next move searches above the new taker.
    for (SceneObject* o = handler.Object().Parent(); o; o = o->Parent())
        for (const auto& c : o->Components()) {
            const auto* taker = dynamic_cast<const DragTaker*>(c.get());
            if (taker && c->IsShown() && dynamic_cast<PointerHandler*>(c.get()) && taker->TakesDrag(e)) return c.get();
        }
    return nullptr;
}

// The nearest shown scroll taker at or around an element.
Component* ScrollTakerAround(SceneObject* o) {
    for (; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (c->IsShown() && dynamic_cast<ScrollTaker*>(c.get())) return c.get();
    return nullptr;
}

}  // namespace

UISystem& InstallUI(World& world) {
    if (UISystem* existing = UISystem::Of(world)) return *existing;
    return world.AddSystem<UISystem>(world);
}

std::vector<SceneObject*> UISystem::DrawOrder() const {
    // Top-level canvases, by sort order and then scene order.
    std::vector<SceneObject*> canvases;
    for (int r = 0; r < world_.RootCount(); ++r)
        ForEachObject(world_.Root(r), [&](SceneObject& o) {
            // A canvas inside another is left out here because the walk of the outer one reaches
            // it; listing both would draw it twice.
            if (o.GetComponent<Canvas>() && !(o.Parent() && o.Parent()->GetComponentInParent<Canvas>()))
                canvases.push_back(&o);
        });
    // Stability keeps canvases with equal sort orders in scene order.
    std::stable_sort(canvases.begin(), canvases.end(), [](SceneObject* a, SceneObject* b) {
        return a->GetComponent<Canvas>()->SortOrder() < b->GetComponent<Canvas>()->SortOrder();
    });
    std::vector<SceneObject*> order;
    for (SceneObject* c : canvases) Walk(*c, [&](SceneObject& o) { order.push_back(&o); });
    return order;
}

SceneObject* UISystem::TopmostAt(Vec2 screenPoint) const {
    SceneObject* top = nullptr;
    for (SceneObject* o : DrawOrder()) {
        const UIRect* rect = o->GetComponent<UIRect>();
        if (!rect) continue;
        // A later hit overwrites an earlier one, so the element drawn last wins. The rectangle and
        // the graphic must sit on the same object.
        for (const auto& c : o->Components()) {
            const auto* g = dynamic_cast<const UIGraphic*>(c.get());
            if (g && g->IsShown() && g->RaycastTarget() && rect->ContainsScreenPoint(screenPoint)) top = o;
        }
    }
    return top;
}

std::vector<int> UISystem::HeldPointers() const {
    std::vector<int> held;
    for (const auto& [id, press] : pressed_) held.push_back(id);
    return held;
}

void UISystem::OnInput() {
    // The tap sees what came from outside: not what the back handler may queue.
    if (tap_) tap_(backPressed_, queue_);
    if (backPressed_) {
        backPressed_ = false;
        if (backHandler_) backHandler_();
    }
    // The queue is emptied before delivery, so events that handlers queue meanwhile wait for the
    // next input step. Those queued by the back handler above are still in this batch.
    const std::vector<Queued> events = std::move(queue_);
    queue_.clear();
    for (const Queued& q : events) {
        PointerEvent e{q.pointerId, q.position, q.position};
        if (q.kind == Kind::Scroll) {
            if (Component* taker = ScrollTakerAround(TopmostAt(q.position)))
                world_.SafeCall(*taker, "scroll", [&] { dynamic_cast<ScrollTaker*>(taker)->OnScroll(e, q.steps); });
            continue;
        }
        if (q.kind == Kind::Down) {
            if (pressed_.count(q.pointerId)) continue;  // already down
            Component* handler = HandlerAbove(TopmostAt(q.position));
            // A press that hits nothing is stored too, so the pointer counts as held until its up.
            // Storing comes before the handler's code runs, which therefore already sees the
            // pointer down.
            pressed_[q.pointerId] = {Ref<Component>(handler), q.position};
            // This step can run before the handler's first event, so IsShown is asked after it.
            if (handler) world_.RunFirstFrameStepNow(*handler);
            if (handler && handler->IsShown())
                world_.SafeCall(*handler, "pointer down",
                                [&] { dynamic_cast<PointerHandler*>(handler)->OnPointerDown(e); });
            continue;
        }
        auto it = pressed_.find(q.pointerId);
        if (it == pressed_.end()) continue;
        e.pressPosition = it->second.pressPosition;
        Component* handler = it->second.handler.Get();
        // The handler and press position were copied out above, since erasing ends the entry.
        // Erasing before the call means the pointer no longer counts as down inside OnPointerUp,
        // and a vanished or hidden handler cannot leave it held.
        if (q.kind == Kind::Up) pressed_.erase(it);
        if (!handler || !handler->IsShown()) continue;
        auto* h = dynamic_cast<PointerHandler*>(handler);
        if (q.kind == Kind::Move) {
            // On a handover the old handler gets a cancel, and the taker gets this same move as
            // its first drag, without a pointer down. The event still carries the original press
            // position, so the taker can measure the whole distance.
            if (Component* taker = DragTakerAround(*handler, e)) {
                world_.SafeCall(*handler, "pointer cancel", [&] { h->OnPointerCancel(e); });
                it->second.handler = Ref<Component>(taker);
                handler = taker;
                h = dynamic_cast<PointerHandler*>(taker);
            }
            world_.SafeCall(*handler, "drag", [&] { h->OnDrag(e); });
        } else {
            world_.SafeCall(*handler, "pointer up", [&] { h->OnPointerUp(e); });
        }
    }
}

}  // namespace engine
