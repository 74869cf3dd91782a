#pragma once
// Data assets: JSON files whose members are a record's fields by name (the shop
// catalogue, the event catalogue). A scene names one as {"asset": "path"}; each
// file is read once and shared by everything that names it.

#include <memory>
#include <string>
#include <typeindex>

#include "engine/io/content.h"
#include "engine/io/fields.h"

namespace engine {

template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<T> asset, std::string path) : asset_(std::move(asset)), path_(std::move(path)) {}

    explicit operator bool() const { return asset_ != nullptr; }
    T* Get() const { return asset_.get(); }
    T* operator->() const {
        if (!asset_) ThrowEmptyReference(TypeNameOf<T>());
        return asset_.get();
    }
    T& operator*() const { return *operator->(); }
    const std::string& Path() const { return path_; }

private:
    std::shared_ptr<T> asset_;
    std::string path_;
};

template <class T>
struct FieldCodec<AssetRef<T>> {
    static constexpr const char* kName = "asset";
    static bool Read(const JsonNode& n, AssetRef<T>& out, FieldContext& ctx) {
        out = {};
        if (n.IsNull()) return true;
        const JsonNode path = n.Member("asset");
        if (!n.IsObject() || n.Size() != 1 || !path.IsString())
            return ctx.Fail(std::string("expected a data asset {\"asset\": \"path\"} or null, found ") + n.KindName());
        const std::string p = path.AsString();
        if (auto cached = ctx.CachedAsset(p, typeid(T))) {
            out = AssetRef<T>(std::static_pointer_cast<T>(cached), p);
            return true;
        }
        JsonDocument doc;
        if (!ctx.ReadContentJson(p, doc)) return false;
        auto asset = std::make_shared<T>();
        FieldPathScope scope(ctx, "asset " + p);
        if (!FieldCodec<T>::Read(doc.Root(), *asset, ctx)) return false;
        ctx.StoreAsset(p, typeid(T), asset);
        out = AssetRef<T>(asset, p);
        return true;
    }
    static void Write(JsonWriter& w, const AssetRef<T>& v) {
        if (!v) {
            w.Null();
            return;
        }
        w.BeginObject().Member("asset", v.Path()).EndObject();
    }
    static bool IsEmpty(const AssetRef<T>& v) { return !v; }
};

// A data asset file read on its own, by a path of the file system (tools).
template <class T>
bool LoadDataAssetFile(const std::string& fileSystemPath, T& asset, std::string& error) {
    std::string text;
    if (!ReadFileText(fileSystemPath, text, error)) {
        error = fileSystemPath + ": " + error;
        return false;
    }
    JsonDocument doc;
    std::string why;
    if (!doc.Parse(text, why)) {
        error = fileSystemPath + ": " + why;
        return false;
    }
    FieldContext ctx;
    if (!FieldCodec<T>::Read(doc.Root(), asset, ctx)) {
        error = fileSystemPath + ": " + ctx.Error();
        return false;
    }
    return true;
}

template <class T>
bool SaveDataAssetFile(const std::string& fileSystemPath, const T& asset, std::string& error) {
    JsonWriter w;
    FieldCodec<T>::Write(w, asset);
    return WriteFileText(fileSystemPath, PrettyJson(w.Text()), error);
}

}  // namespace engine
