#pragma once
// Serialized fields: how records and components say which of their members live
// in data files, and how each kind of value is read from JSON and written back.
//
//     struct SettingSaveData {
//         float SizeJoystick = 0;
//         static void DescribeFields(engine::RecordFields<SettingSaveData>& f) {
//             f.Add("SizeJoystick", &SettingSaveData::SizeJoystick);
//         }
//     };
//
// Fields keep the order in which they are described; that is the order written.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/json_writer.h"
#include "engine/core/math.h"
#include "engine/core/project_settings.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_info.h"
#include "engine/io/field_annotation.h"
#include "engine/io/json_node.h"

namespace engine {

struct TemplateData;
struct ComponentType;
class AudioClipLibrary;
template <class T>
class RecordFields;

// ---- reading context ----

// What a read needs beyond the JSON: where it is (for messages), and the services
// that only a scene or template load offers (object references, templates,
// layers, data assets). A plain record read supports none of those.
class FieldContext {
public:
    virtual ~FieldContext() = default;

    // Unknown members of records: an error in data files, skipped in saved records.
    bool strictMembers = true;

    // Records the first failure as "<path>: <reason>" and returns false.
    bool Fail(const std::string& reason);
    const std::string& Error() const { return error_; }
    // The error as scene files say it: "field count.max: why", or the bare
    // reason when it was not inside a field ("unknown field 'x' (fields: ...)").
    std::string FieldError() const { return errorInField_ ? "field " + error_ : error_; }
    void PushPath(std::string segment);  // "ListEvents", "[2]"
    void PopPath();
    std::string PathText() const;

    // Object references: `assign` runs once every object of the file exists and
    // returns an empty string, or why the object does not fit.
    using AssignRef = std::function<std::string(SceneObject*)>;
    virtual bool DeferObjectRef(const std::string& id, AssignRef assign);
    virtual bool LayerIndex(const std::string& name, int& index);
    // Data assets and templates are loaded once and shared.
    virtual std::shared_ptr<void> CachedAsset(const std::string& path, std::type_index type);
    virtual bool ReadContentJson(const std::string& path, JsonDocument& document);
    virtual void StoreAsset(const std::string& path, std::type_index type, std::shared_ptr<void> asset);
    virtual bool LoadTemplate(const std::string& path, std::shared_ptr<const TemplateData>& out);
    // Component types by their registered names (for bindings to their methods).
    virtual const ComponentType* FindComponentType(const std::string& name);
    // The session's sounds, which audio clip fields name; none outside a scene load.
    virtual const AudioClipLibrary* Sounds() { return nullptr; }

private:
    std::vector<std::string> path_;
    std::string error_;
    bool errorInField_ = false;
};

// Pushes a path segment for the lifetime of a scope.
class FieldPathScope {
public:
    FieldPathScope(FieldContext& ctx, std::string segment) : ctx_(ctx) { ctx_.PushPath(std::move(segment)); }
    ~FieldPathScope() { ctx_.PopPath(); }
    FieldPathScope(const FieldPathScope&) = delete;
    FieldPathScope& operator=(const FieldPathScope&) = delete;

private:
    FieldContext& ctx_;
};

// ---- field lists ----

struct FieldInfo {
    std::string name;
    std::string typeName;  // for messages and tooling
    std::function<bool(const JsonNode&, void* object, FieldContext&)> read;
    std::function<void(JsonWriter&, const void* object)> write;
    AnnotationList annotations;
    // References (to objects, components, templates, assets, clips): whether the
    // value names nothing. Empty for other kinds of fields.
    std::function<bool(const void* object)> isEmpty;
    // A level cannot play while this reference names nothing: the level checker
    // reports every required reference that is empty, with its object's path.
    bool required = false;
};

class FieldList {
public:
    const std::vector<FieldInfo>& All() const { return fields_; }
    const FieldInfo* Find(std::string_view name) const;
    std::vector<FieldInfo>& Mutable() { return fields_; }

private:
    std::vector<FieldInfo> fields_;
};

template <class T>
const FieldList& FieldsOf();

template <class T>
concept DescribedRecord = requires(RecordFields<T>& f) { T::DescribeFields(f); };


// ---- value codecs ----

namespace detail {
std::string NumberText(double v);  // "1e+300", for messages
}  // namespace detail

template <class T, class Enable = void>
struct FieldCodec;  // a type without a codec cannot be a serialized field

// Codecs of references say when a value names nothing.
template <class M>
concept ReferenceCodec = requires(const M& v) {
    { FieldCodec<M>::IsEmpty(v) } -> std::convertible_to<bool>;
};

template <>
struct FieldCodec<bool> {
    static constexpr const char* kName = "bool";
    static bool Read(const JsonNode& n, bool& out, FieldContext& ctx) {
        if (!n.IsBool()) return ctx.Fail(std::string("expected true or false, found ") + n.KindName());
        out = n.AsBool();
        return true;
    }
    static void Write(JsonWriter& w, bool v) { w.Bool(v); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr const char* kName = "int";
    static bool Read(const JsonNode& n, T& out, FieldContext& ctx) {
        if (!n.IsInteger() || !n.FitsInt64())
            return ctx.Fail(std::string("expected a whole number, found ") +
                            (!n.IsNumber()   ? n.KindName()
                             : n.IsInteger() ? "a number out of range"
                                             : "a number with a fraction"));
        const int64_t v = n.AsInt();
        if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
            return ctx.Fail("number " + std::to_string(v) + " is out of range (" +
                            std::to_string(static_cast<int64_t>(std::numeric_limits<T>::min())) + " to " +
                            std::to_string(static_cast<uint64_t>(std::numeric_limits<T>::max())) + ")");
        out = static_cast<T>(v);
        return true;
    }
    static void Write(JsonWriter& w, T v) { w.Int(static_cast<int64_t>(v)); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr const char* kName = "float";
    static bool Read(const JsonNode& n, T& out, FieldContext& ctx) {
        if (!n.IsNumber()) return ctx.Fail(std::string("expected a number, found ") + n.KindName());
        const double v = n.AsDouble();
        if (!std::isfinite(v) || std::abs(v) > static_cast<double>(std::numeric_limits<T>::max()))
            return ctx.Fail("number is out of range: " + detail::NumberText(v) + " (at most " +
                            detail::NumberText(static_cast<double>(std::numeric_limits<T>::max())) + " either way)");
        out = static_cast<T>(v);
        return true;
    }
    static void Write(JsonWriter& w, T v) {
        if constexpr (std::is_same_v<T, float>)
            w.Float(v);
        else
            w.Double(static_cast<double>(v));
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* kName = "string";
    static bool Read(const JsonNode& n, std::string& out, FieldContext& ctx) {
        if (!n.IsString()) return ctx.Fail(std::string("expected a string, found ") + n.KindName());
        out = n.AsString();
        return true;
    }
    static void Write(JsonWriter& w, const std::string& v) { w.String(v); }
};

// Enumerations: saved as their number; data files may also use the member name.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr const char* kName = "enum";
    static bool Read(const JsonNode& n, T& out, FieldContext& ctx) {
        const TypeInfo& info = TypeOf<T>();
        if (n.IsString() && info.IsEnum()) {
            if (auto v = info.ValueOf(n.AsString())) {
                out = static_cast<T>(*v);
                return true;
            }
            return ctx.Fail("'" + n.AsString() + "' is not a member of " + info.Name() + Members(info));
        }
        if (!n.IsInteger() || !n.FitsInt64())
            return ctx.Fail(std::string("expected a member of ") + info.Name() + ", found " + n.KindName());
        const int64_t v = n.AsInt();
        if (info.IsEnum() && !info.NameOf(v))
            return ctx.Fail(std::to_string(v) + " is not a value of " + info.Name() + Members(info));
        out = static_cast<T>(v);
        return true;
    }
    static void Write(JsonWriter& w, T v) { w.Int(static_cast<int64_t>(v)); }

private:
    static std::string Members(const TypeInfo& info) {
        std::string s = " (";
        for (size_t i = 0; i < info.Members().size(); ++i)
            s += (i ? ", " : "") + info.Members()[i].name + " " + std::to_string(info.Members()[i].value);
        return s + ")";
    }
};

namespace detail {
bool ReadFloats(const JsonNode& n, float* out, size_t count, FieldContext& ctx);
void WriteFloats(JsonWriter& w, const float* v, size_t count);
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
    static constexpr const char* kName = "vec2";
    static bool Read(const JsonNode& n, Vec2& out, FieldContext& ctx) { return detail::ReadFloats(n, &out.x, 2, ctx); }
    static void Write(JsonWriter& w, const Vec2& v) { detail::WriteFloats(w, &v.x, 2); }
};
template <>
struct FieldCodec<Vec3> {
    static constexpr const char* kName = "vec3";
    static bool Read(const JsonNode& n, Vec3& out, FieldContext& ctx) { return detail::ReadFloats(n, &out.x, 3, ctx); }
    static void Write(JsonWriter& w, const Vec3& v) { detail::WriteFloats(w, &v.x, 3); }
};
// Rotations: [pitch, yaw, roll] in degrees, or {"x":..,"y":..,"z":..,"w":..}.
template <>
struct FieldCodec<Quat> {
    static constexpr const char* kName = "rotation";
    static bool Read(const JsonNode& n, Quat& out, FieldContext& ctx);
    static void Write(JsonWriter& w, const Quat& v);
};
// Colours: "#rrggbb", "#rrggbbaa", or [r, g, b] / [r, g, b, a] from 0 to 1.
template <>
struct FieldCodec<Color> {
    static constexpr const char* kName = "colour";
    static bool Read(const JsonNode& n, Color& out, FieldContext& ctx);
    static void Write(JsonWriter& w, const Color& v);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr const char* kName = "list";
    static bool Read(const JsonNode& n, std::vector<T>& out, FieldContext& ctx) {
        if (!n.IsArray()) return ctx.Fail(std::string("expected an array, found ") + n.KindName());
        // Elements are read where they will stay: references inside them are
        // filled in later, at their final address.
        out.clear();
        out.resize(n.Size());
        for (size_t i = 0; i < n.Size(); ++i) {
            FieldPathScope scope(ctx, "[" + std::to_string(i) + "]");
            if (!FieldCodec<T>::Read(n.At(i), out[i], ctx)) return false;
        }
        return true;
    }
    static void Write(JsonWriter& w, const std::vector<T>& v) {
        w.BeginArray();
        for (const T& item : v) FieldCodec<T>::Write(w, item);
        w.EndArray();
    }
};

// Named values: a JSON object whose members are the names (data files that
// name their entries, the materials by name).
template <class T>
struct FieldCodec<std::map<std::string, T>> {
    static constexpr const char* kName = "map";
    static bool Read(const JsonNode& n, std::map<std::string, T>& out, FieldContext& ctx) {
        if (!n.IsObject()) return ctx.Fail(std::string("expected an object, found ") + n.KindName());
        std::map<std::string, T> read;
        for (const std::string& name : n.MemberNames()) {
            FieldPathScope scope(ctx, name);
            if (name.empty()) return ctx.Fail("an entry needs a name");
            if (!FieldCodec<T>::Read(n.Member(name), read[name], ctx)) return false;
        }
        out = std::move(read);
        return true;
    }
    static void Write(JsonWriter& w, const std::map<std::string, T>& v) {
        w.BeginObject();
        for (const auto& [name, item] : v) {
            w.Key(name);
            FieldCodec<T>::Write(w, item);
        }
        w.EndObject();
    }
};

// Absent (null) or present.
template <class T>
struct FieldCodec<std::optional<T>> {
    static constexpr const char* kName = "optional";
    static bool Read(const JsonNode& n, std::optional<T>& out, FieldContext& ctx) {
        if (n.IsNull()) {
            out.reset();
            return true;
        }
        out.emplace();
        if (FieldCodec<T>::Read(n, *out, ctx)) return true;
        out.reset();
        return false;
    }
    static void Write(JsonWriter& w, const std::optional<T>& v) {
        if (v)
            FieldCodec<T>::Write(w, *v);
        else
            w.Null();
    }
};

// Records: a JSON object whose members are the described fields. Members that
// are absent keep the value the record already has.
bool ReadRecordFields(const JsonNode& n, void* object, const FieldList& fields, FieldContext& ctx);
void WriteRecordFields(JsonWriter& w, const void* object, const FieldList& fields);

// A record may check its fields against each other once they are read (a body
// part's parent must be one of the body's parts): "" when they fit, else why.
template <class T>
concept CheckedRecord = requires(const T& record) {
    { record.CheckFields() } -> std::convertible_to<std::string>;
};

template <class T>
struct FieldCodec<T, std::enable_if_t<DescribedRecord<T>>> {
    static constexpr const char* kName = "record";
    static bool Read(const JsonNode& n, T& out, FieldContext& ctx) {
        if (!ReadRecordFields(n, &out, FieldsOf<T>(), ctx)) return false;
        if constexpr (CheckedRecord<T>) {
            if (const std::string why = out.CheckFields(); !why.empty()) return ctx.Fail(why);
        }
        return true;
    }
    static void Write(JsonWriter& w, const T& v) { WriteRecordFields(w, &v, FieldsOf<T>()); }
};

// Layer masks: a list of layer names, or the bits as a number.
template <>
struct FieldCodec<LayerMask> {
    static constexpr const char* kName = "layer mask";
    static bool Read(const JsonNode& n, LayerMask& out, FieldContext& ctx);
    static void Write(JsonWriter& w, const LayerMask& v) { w.Int(static_cast<int64_t>(v.bits)); }
};

// References to scene objects, their transforms or components: {"ref": "id"} or null.
bool ReadObjectRefId(const JsonNode& n, std::string& id, FieldContext& ctx);
std::string AssignObjectRef(SceneObject* object, void* ref, const std::type_info& target,
                            const std::function<bool(SceneObject*, void*)>& fill);

template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr const char* kName = "reference";
    static bool Read(const JsonNode& n, Ref<T>& out, FieldContext& ctx);
    static void Write(JsonWriter& w, const Ref<T>&) { w.Null(); }  // references live in scene files only
    static bool IsEmpty(const Ref<T>& v) { return !v; }
};

// ---- describing fields ----

// Returned by RecordFields::Add to attach annotations to the field just added.
class FieldBuilder {
public:
    explicit FieldBuilder(FieldInfo& field) : field_(field) {}
    template <class A>
    FieldBuilder& Annotate(A annotation) {
        static_assert(A::kUsage.targets & kAnnotateFields, "this annotation does not apply to fields");
        if (!A::kUsage.allowMultiple)
            for (const auto& a : field_.annotations)
                if (a->Type() == typeid(A))
                    throw std::logic_error("field '" + field_.name + "' already has this annotation");
        field_.annotations.push_back(std::make_shared<const A>(std::move(annotation)));
        return *this;
    }
    // Marks a reference a level cannot play without (FieldInfo::required).
    FieldBuilder& Required() {
        if (!field_.isEmpty) throw std::logic_error("field '" + field_.name + "' is not a reference; only references are required");
        field_.required = true;
        return *this;
    }

private:
    FieldInfo& field_;
};

template <class T>
class RecordFields {
public:
    explicit RecordFields(FieldList& list) : list_(list) {}

    // `member` may belong to a base of T.
    template <class M, class Owner>
    FieldBuilder Add(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::kName;
        f.read = [member](const JsonNode& n, void* object, FieldContext& ctx) {
            return FieldCodec<M>::Read(n, static_cast<T*>(object)->*member, ctx);
        };
        f.write = [member](JsonWriter& w, const void* object) {
            FieldCodec<M>::Write(w, static_cast<const T*>(object)->*member);
        };
        if constexpr (ReferenceCodec<M>)
            f.isEmpty = [member](const void* object) { return FieldCodec<M>::IsEmpty(static_cast<const T*>(object)->*member); };
        list_.Mutable().push_back(std::move(f));
        return FieldBuilder(list_.Mutable().back());
    }

    // The fields of a base class, first, as a derived component has them.
    template <class Base>
    void Inherit() {
        static_assert(std::is_base_of_v<Base, T>);
        for (const FieldInfo& bf : FieldsOf<Base>().All()) {
            FieldInfo f = bf;
            f.read = [read = bf.read](const JsonNode& n, void* object, FieldContext& ctx) {
                return read(n, static_cast<Base*>(static_cast<T*>(object)), ctx);
            };
            f.write = [write = bf.write](JsonWriter& w, const void* object) {
                write(w, static_cast<const Base*>(static_cast<const T*>(object)));
            };
            if (bf.isEmpty)
                f.isEmpty = [isEmpty = bf.isEmpty](const void* object) {
                    return isEmpty(static_cast<const Base*>(static_cast<const T*>(object)));
                };
            std::erase_if(f.annotations, [](const auto& a) { return !a->Usage().inherited; });
            list_.Mutable().push_back(std::move(f));
        }
    }

private:
    FieldList& list_;
};

template <class T>
const FieldList& FieldsOf() {
    static const FieldList fields = [] {
        FieldList list;
        if constexpr (DescribedRecord<T>) {
            RecordFields<T> describer(list);
            T::DescribeFields(describer);
        }
        return list;
    }();
    return fields;
}

template <class T>
bool FieldCodec<Ref<T>>::Read(const JsonNode& n, Ref<T>& out, FieldContext& ctx) {
    out.Reset();
    if (n.IsNull()) return true;
    std::string id;
    if (!ReadObjectRefId(n, id, ctx)) return false;
    Ref<T>* target = &out;
    return ctx.DeferObjectRef(id, [target](SceneObject* object) {
        return AssignObjectRef(object, target, typeid(T), [](SceneObject* o, void* ref) {
            T* found = nullptr;
            if constexpr (std::is_same_v<T, SceneObject>)
                found = o;
            else if constexpr (std::is_same_v<T, Transform>)
                found = &o->GetTransform();
            else
                found = o->template GetComponent<T>();
            if (!found) return false;
            *static_cast<Ref<T>*>(ref) = Ref<T>(found);
            return true;
        });
    });
}

}  // namespace engine
