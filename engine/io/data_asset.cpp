/*
 * Reads asset files from the content folder and caches the finished ones by path and type
 * together. A file read as two types is therefore held twice, and paths match only as written.
 */
#include "engine/io/data_asset.h"

namespace engine {

bool ContentAssetContext::ReadContentJson(const std::string& path, JsonDocument& document) {
    std::string error;
    return content_.ReadJson(path, document, error) || Fail(error);
}

std::shared_ptr<void> ContentAssetContext::CachedAsset(const std::string& path, std::type_index type) {
    auto it = assets_.find({path, type});
    return it == assets_.end() ? nullptr : it->second;
}

void ContentAssetContext::StoreAsset(const std::string& path, std::type_index type, std::shared_ptr<void> asset) {
    assets_[{path, type}] = std::move(asset);
}

}  // namespace engine
