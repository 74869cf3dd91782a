#pragma once
// Data assets: JSON files whose members are a record's fields by name (the shop
// catalogue, the event catalogue). A scene names one as {"asset": "path"}; each
// file is read once and shared by everything that names it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>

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
    // The checked way in, also used by operator*. Get() makes no check and gives null for an empty
    // reference.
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

// What reads the data assets that a data asset names ({"asset": ...} inside
// it) from a content folder, each file once, when one is read on its own.
class ContentAssetContext : public FieldContext {
public:
    explicit ContentAssetContext(const Content& content) : content_(content) {}
    bool ReadContentJson(const std::string& path, JsonDocument& document) override;
    std::shared_ptr<void> CachedAsset(const std::string& path, std::type_index type) override;
    void StoreAsset(const std::string& path, std::type_index type, std::shared_ptr<void> asset) override;

private:
    const Content& content_;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> assets_;
};

// A data asset file read on its own, by a path of the file system (tools). The
// assets it names come from `content`; without one it may name none.
template <class T>
bool LoadDataAssetFile(const std::string& fileSystemPath, T& asset, std::string& error,
                       const Content* content = nullptr) {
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
    FieldContext plain;
    std::optional<ContentAssetContext> withContent;
    if (content) withContent.emplace(*content);
    FieldContext& ctx = content ? static_cast<FieldContext&>(*withContent) : plain;
    if (!FieldCodec<T>::Read(doc.Root(), asset, ctx)) {
        error = fileSystemPath + ": " + ctx.Error();
        return false;
    }
    return true;
}

// A data asset of the content folder by its content path ("assets/shop.json"),
// with the assets it names.
template <class T>
bool LoadContentDataAsset(const Content& content, const std::string& contentPath, T& asset, std::string& error) {
    std::string file;
    if (!content.Resolve(contentPath, file, error)) return false;
    return LoadDataAssetFile(file, asset, error, &content);
}

// The whole text is built in memory before WriteFileText touches the disk.
template <class T>
bool SaveDataAssetFile(const std::string& fileSystemPath, const T& asset, std::string& error) {
    JsonWriter w;
    FieldCodec<T>::Write(w, asset);
    return WriteFileText(fileSystemPath, PrettyJson(w.Text()), error);
}

}  // namespace engine
