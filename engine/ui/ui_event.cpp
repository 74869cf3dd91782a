/*
 * Calls what is bound to a UI event, and reads the bindings from scene JSON. Reading settles each
 * binding's component type and method at once but leaves its target to a deferred callback, so the
 * target is unset until that callback runs. Invoking looks the component up on the target anew
 * each time, so a binding whose object or component is gone is passed over.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/world.h"

namespace engine {

void UIEvent::Invoke(World& world, float value) const {
    for (const Binding& b : bindings_) {
        SceneObject* target = b.target.Get();
        Component* c = target && b.type ? b.type->find(*target) : nullptr;
        if (!c || !b.method) continue;
        world.SafeCall(*c, b.method->name.c_str(), [&] {
            // callFloat is used just when call is not set, so value reaches no method bound
            // through call.
            if (b.method->call)
                b.method->call(*c);
            else
                b.method->callFloat(*c, value);
        });
    }
    for (const auto& listener : listeners_) listener(value);
}

bool FieldCodec<UIEvent>::Read(const JsonNode& n, UIEvent& out, FieldContext& ctx) {
    out.MutableBindings().clear();
    if (n.IsNull()) return true;
    if (!n.IsArray()) return ctx.Fail(std::string("expected a list of bindings, found ") + n.KindName());
    // Sized once, before the loop, because the deferred callbacks keep pointers to these elements.
    // Resizing the list before they have run would leave those pointers dangling.
    out.MutableBindings().resize(n.Size());
    for (size_t i = 0; i < n.Size(); ++i) {
        FieldPathScope scope(ctx, "[" + std::to_string(i) + "]");
        const JsonNode b = n.At(i);
        const JsonNode component = b.Member("component"), method = b.Member("method");
        if (!b.IsObject() || !b.Member("target").IsObject() || !component.IsString() || !method.IsString())
            return ctx.Fail("a binding needs \"target\", \"component\" and \"method\"");
        const ComponentType* type = ctx.FindComponentType(component.AsString());
        if (!type) return false;
        const MethodInfo* m = type->FindMethod(method.AsString());
        if (!m) return ctx.Fail(component.AsString() + " has no method '" + method.AsString() + "' for bindings");
        std::string id;
        if (!ReadObjectRefId(b.Member("target"), id, ctx)) return false;
        UIEvent::Binding* binding = &out.MutableBindings()[i];
        binding->type = type;
        binding->method = m;
        if (!ctx.DeferObjectRef(id, [binding](SceneObject* o) -> std::string {
                if (!binding->type->find(*o)) return "object '" + o->Path() + "' has no " + binding->type->name + " component";
                binding->target = Ref<SceneObject>(o);
                return {};
            }))
            return false;
    }
    return true;
}

}  // namespace engine
