#pragma once
// The kinds of data asset the tools know: how the editor's asset menu names them,
// the file name a new one gets, and the hook that runs whenever one is edited.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/io/data_asset.h"

namespace engine {

struct DataAssetType {
    std::string name;             // "EventDataAsset"
    std::string menuPath;         // "Firebase Data/Event Data"
    std::string defaultFileName;  // "EventDataAsset"
    // True for kinds with an edit hook: validating such a file writes it back
    // as the hook left it. Other kinds are only read (their files keep their layout).
    bool writesBack = false;
    // Reads the file (the assets it names from `content`, when given) and, for
    // kinds that write back, runs the edit hook and writes the file back.
    std::function<bool(const std::string& file, const Content* content, std::string& error)> validateFile;
    // Writes a new, empty asset.
    std::function<bool(const std::string& file, std::string& error)> createFile;
};

template <class T>
concept EditableAsset = requires(T& asset) { asset.OnEdited(); };

class DataAssetRegistry {
public:

    template <class T>
    void Add(std::string name, std::string menuPath, std::string defaultFileName) {
        DataAssetType type{std::move(name), std::move(menuPath), std::move(defaultFileName), EditableAsset<T>, nullptr,
                           nullptr};
        type.validateFile = [](const std::string& file, const Content* content, std::string& error) {
            T asset{};
            if (!LoadDataAssetFile(file, asset, error, content)) return false;
            if constexpr (EditableAsset<T>) {
                asset.OnEdited();
                return SaveDataAssetFile(file, asset, error);
            }
            return true;
        };
        type.createFile = [](const std::string& file, std::string& error) {
            return SaveDataAssetFile(file, T{}, error);
        };
        types_[type.name] = std::move(type);
    }

    const DataAssetType* Find(const std::string& name) const;
    const DataAssetType* FindByMenu(const std::string& menuPath) const;
    std::vector<const DataAssetType*> All() const;

private:
    std::map<std::string, DataAssetType> types_;
};

}  // namespace engine
