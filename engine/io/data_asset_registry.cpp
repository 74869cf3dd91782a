/*
 * Finds asset kinds by name or, with a linear search, by menu path, and lists them in name order.
 * If two kinds share a menu path, the first by name wins.
 */
#include "engine/io/data_asset_registry.h"

namespace engine {

const DataAssetType* DataAssetRegistry::Find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

const DataAssetType* DataAssetRegistry::FindByMenu(const std::string& menuPath) const {
    for (const auto& [name, type] : types_)
        if (type.menuPath == menuPath) return &type;
    return nullptr;
}

std::vector<const DataAssetType*> DataAssetRegistry::All() const {
    std::vector<const DataAssetType*> all;
    for (const auto& [name, type] : types_) all.push_back(&type);
    return all;
}

}  // namespace engine
