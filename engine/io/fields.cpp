/*
 * Moves values between JSON and C++ objects through the type-erased read and write functions of a
 * FieldList, and builds the error text when a value does not fit. ReadRecordFields looks up each
 * JSON member, pushes its name on the context's path and calls the field's read, which leads to a
 * codec such as those for rotations, colours and layer masks here. A failure returns false up
 * through the callers, while the message stays in the shared FieldContext. The base context
 * refuses services that need a content load, which derived contexts can override.
 */
#include "engine/io/fields.h"

#include <cstdio>

namespace engine {

// ---- context ----

bool FieldContext::Fail(const std::string& reason) {
    // Later failures still return false but leave the first message alone, since it was made while
    // the path was deepest and most exact.
    if (error_.empty()) {
        const std::string where = PathText();
        error_ = where.empty() ? reason : where + ": " + reason;
        errorInField_ = !where.empty();
    }
    return false;
}

// Pushes and pops must pair up, as popping an empty path is undefined. FieldPathScope pairs them
// even on an early return.
void FieldContext::PushPath(std::string segment) { path_.push_back(std::move(segment)); }
void FieldContext::PopPath() { path_.pop_back(); }

std::string FieldContext::PathText() const {
    std::string text;
    for (const std::string& s : path_) {
        // Indexes attach without a dot: "ListEvents", "[2]", "name" become "ListEvents[2].name".
        if (!text.empty() && s.front() != '[') text += '.';
        text += s;
    }
    return text;
}

bool FieldContext::DeferObjectRef(const std::string& id, AssignRef) {
    return Fail("reference to '" + id + "': object references belong in scene and template files");
}
bool FieldContext::LayerIndex(const std::string& name, int&) {
    return Fail("layer '" + name + "': layer names are known only when loading content");
}
// A miss, not a failure: no error is recorded, and StoreAsset below drops what it gets, so a later
// lookup misses too.
std::shared_ptr<void> FieldContext::CachedAsset(const std::string&, std::type_index) { return nullptr; }
bool FieldContext::ReadContentJson(const std::string& path, JsonDocument&) {
    return Fail("'" + path + "': content files are read only when loading content");
}
void FieldContext::StoreAsset(const std::string&, std::type_index, std::shared_ptr<void>) {}
bool FieldContext::LoadTemplate(const std::string& path, std::shared_ptr<const TemplateData>&) {
    return Fail("template '" + path + "': templates are read only when loading content");
}

const ComponentType* FieldContext::FindComponentType(const std::string& name) {
    Fail("component type '" + name + "': component types are known only when loading content");
    return nullptr;
}

// The first of two fields with the same name wins. The pointer goes into the vector, so adding
// fields can invalidate it.
const FieldInfo* FieldList::Find(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

// ---- vectors, rotations, colours ----

namespace detail {

std::string NumberText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Writes straight into `out`, so a failure leaves the earlier elements changed: [1, 2, "a"] stores
// 1 and 2, then reports element 2. Callers passing &v.x rely on the members lying next to each
// other.
bool ReadFloats(const JsonNode& n, float* out, size_t count, FieldContext& ctx) {
    if (!n.IsArray() || n.Size() != count)
        return ctx.Fail("expected an array of " + std::to_string(count) + " numbers, found " +
                        (n.IsArray() ? "an array of " + std::to_string(n.Size()) + (n.Size() == 1 ? " element" : " elements")
                                     : std::string(n.KindName())));
    for (size_t i = 0; i < count; ++i) {
        const JsonNode e = n.At(i);
        if (!e.IsNumber())
            return ctx.Fail("element " + std::to_string(i) + " is " + e.KindName() + ", not a number");
        // Checked before the cast, because 1e39 is a valid double but lies beyond the largest
        // float, about 3.4e38.
        if (!std::isfinite(e.AsDouble()) || std::abs(e.AsDouble()) > static_cast<double>(std::numeric_limits<float>::max()))
            return ctx.Fail("element " + std::to_string(i) + " is " + NumberText(e.AsDouble()) + ", out of range");
        out[i] = static_cast<float>(e.AsDouble());
    }
    return true;
}

void WriteFloats(JsonWriter& w, const float* v, size_t count) {
    w.BeginArray();
    for (size_t i = 0; i < count; ++i) w.Float(v[i]);
    w.EndArray();
}

}  // namespace detail

bool FieldCodec<Quat>::Read(const JsonNode& n, Quat& out, FieldContext& ctx) {
    if (n.IsObject()) {
        static const char* const kKeys[] = {"x", "y", "z", "w"};
        // In doubles until normalised: parts near the float limit would make the
        // length infinite and the rotation NaN.
        double xyzw[4];
        for (int i = 0; i < 4; ++i) {
            // A missing key yields a null node, so it fails the same number check as a wrong type.
            const JsonNode c = n.Member(kKeys[i]);
            if (!c.IsNumber()) return ctx.Fail(std::string("rotation needs numbers x, y, z and w"));
            xyzw[i] = c.AsDouble();
            if (!std::isfinite(xyzw[i]) || std::abs(xyzw[i]) > static_cast<double>(std::numeric_limits<float>::max()))
                return ctx.Fail(std::string("rotation's ") + kKeys[i] + " is out of range");
        }
        const double len = std::sqrt(xyzw[0] * xyzw[0] + xyzw[1] * xyzw[1] + xyzw[2] * xyzw[2] + xyzw[3] * xyzw[3]);
        if (!(len > 1e-6)) return ctx.Fail("rotation quaternion has no length");
        // Any usable length is accepted and scaled to 1: x 3 and w 4 with the rest 0 have length 5
        // and become x 0.6 and w 0.8. Note that w is passed first here but is last in the array.
        out = Quat(static_cast<float>(xyzw[3] / len), static_cast<float>(xyzw[0] / len), static_cast<float>(xyzw[1] / len),
                   static_cast<float>(xyzw[2] / len));
        return true;
    }
    Vec3 euler;
    if (!detail::ReadFloats(n, &euler.x, 3, ctx)) return false;
    out = QuatFromEuler(euler);
    return true;
}

void FieldCodec<Quat>::Write(JsonWriter& w, const Quat& v) {
    // Written as three angles even if it was read from x, y, z and w.
    const Vec3 e = EulerFromQuat(v);
    detail::WriteFloats(w, &e.x, 3);
}

bool FieldCodec<Color>::Read(const JsonNode& n, Color& out, FieldContext& ctx) {
    if (n.IsString()) {
        const std::string s = n.AsString();
        unsigned r = 0, g = 0, b = 0, a = 255;
        int used = 0;
        // sscanf's %x alone would also take signs and spaces: "#-1-1-1".
        const bool hexDigits = s.size() > 1 && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        // %n stores how many characters were consumed and does not add to sscanf's result, hence 3
        // or 4. "#ff8000" gives 255, 128, 0 and keeps the preset alpha of 255.
        const bool ok =
            hexDigits &&
            ((s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x%n", &r, &g, &b, &used) == 3 && used == 7) ||
             (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x%n", &r, &g, &b, &a, &used) == 4 && used == 9));
        if (!ok) return ctx.Fail("colour '" + s + "' is not #rrggbb or #rrggbbaa");
        out = Color::FromBytes(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b), static_cast<int>(a));
        return true;
    }
    if (n.IsArray() && (n.Size() == 3 || n.Size() == 4)) {
        // Alpha starts at 1, so three numbers give an opaque colour. Reading into a local array
        // leaves `out` untouched on failure.
        float c[4] = {1, 1, 1, 1};
        if (!detail::ReadFloats(n, c, n.Size(), ctx)) return false;
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return ctx.Fail(std::string("expected a colour (\"#rrggbb\" or [r, g, b, a]), found ") + n.KindName());
}

void FieldCodec<Color>::Write(JsonWriter& w, const Color& v) {
    const float c[4] = {v.r, v.g, v.b, v.a};
    detail::WriteFloats(w, c, 4);
}

bool FieldCodec<LayerMask>::Read(const JsonNode& n, LayerMask& out, FieldContext& ctx) {
    // This is the form Write produces. FitsInt64 comes before AsInt so that a huge unsigned number
    // cannot wrap into range. Numbers outside 32 bits, such as -1, fall through to the error
    // below.
    if (n.IsInteger() && n.FitsInt64() && n.AsInt() >= 0 && n.AsInt() <= 0xffffffffLL) {
        out.bits = static_cast<uint32_t>(n.AsInt());
        return true;
    }
    if (!n.IsArray()) return ctx.Fail(std::string("expected a list of layer names, found ") + n.KindName());
    LayerMask mask;
    for (size_t i = 0; i < n.Size(); ++i) {
        if (!n.At(i).IsString()) return ctx.Fail("layer " + std::to_string(i) + " is not a name");
        int index = -1;
        if (!ctx.LayerIndex(n.At(i).AsString(), index)) return false;
        // LayerIndex must have set an index from 0 to 31, as any other shift is undefined. Index 3
        // sets bit value 8, and a repeated name changes nothing.
        mask.bits |= 1u << static_cast<unsigned>(index);
    }
    out = mask;
    return true;
}

// ---- records ----

bool ReadRecordFields(const JsonNode& n, void* object, const FieldList& fields, FieldContext& ctx) {
    if (!n.IsObject()) return ctx.Fail(std::string("expected an object, found ") + n.KindName());
    // Fields are read in the order of the JSON, and those read before a failure keep their new
    // values.
    for (const std::string& key : n.MemberNames()) {
        const FieldInfo* f = fields.Find(key);
        if (!f) {
            if (!ctx.strictMembers) continue;
            std::string known;
            for (const FieldInfo& field : fields.All()) known += (known.empty() ? "" : ", ") + field.name;
            // Fails before the key is pushed, so the path names the enclosing record and the
            // message names the key.
            return ctx.Fail("unknown field '" + key + "' (fields: " + known + ")");
        }
        FieldPathScope scope(ctx, key);
        // `object` must be of the type the list was built for, since read casts the void pointer
        // without a check.
        if (!f->read(n.Member(key), object, ctx)) return false;
    }
    return true;
}

void WriteRecordFields(JsonWriter& w, const void* object, const FieldList& fields) {
    w.BeginObject();
    for (const FieldInfo& f : fields.All()) {
        w.Key(f.name);
        f.write(w, object);
    }
    w.EndObject();
}

// ---- references ----

bool ReadObjectRefId(const JsonNode& n, std::string& id, FieldContext& ctx) {
    // Member gives a null node when `n` is not an object, so this is fine ahead of the IsObject
    // test. Callers handle a plain null themselves, because here it is an error.
    const JsonNode ref = n.Member("ref");
    if (!n.IsObject() || n.Size() != 1 || !ref.IsString() || ref.AsString().empty())
        return ctx.Fail(std::string("expected a reference {\"ref\": \"id\"} or null, found ") + n.KindName());
    id = ref.AsString();
    return true;
}

std::string AssignObjectRef(SceneObject* object, void* ref, const std::type_info& target,
                            const std::function<bool(SceneObject*, void*)>& fill) {
    // `fill` does the typed lookup and stores the result in `ref`, which must still be at the same
    // address when a deferred assignment runs. An empty string means success.
    if (fill(object, ref)) return {};
    return "object '" + object->Path() + "' has no " + DemangledNameCache(target) + " component";
}

}  // namespace engine
