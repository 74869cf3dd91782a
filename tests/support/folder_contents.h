#pragma once
// What a folder holds, to check that something left it exactly as it was.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace test {

// Every entry of `folder` but those in `skip`, by name: a file's size and a hash
// of its bytes, or "<not a file>". Compared without printing the bytes.
inline std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder,
                                                         const std::set<std::string>& skip = {}) {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (skip.count(name)) continue;
        if (!e.is_regular_file()) {
            entries[name] = "<not a file>";
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uint64_t hash = 1469598103934665603ull;  // FNV-1a
        for (const unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
        entries[name] = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(hash);
    }
    return entries;
}

}  // namespace test
