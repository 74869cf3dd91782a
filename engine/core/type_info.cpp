/*
 * Builds and queries run-time type descriptions. For a described enumeration, the member list
 * arrives as text, is split at commas and is paired by position with the values; other types share
 * a locked table keyed by mangled name. Lookups scan in declaration order, so the first member
 * wins when two share a value.
 */
#include "engine/core/type_info.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/core/type_name.h"

namespace engine {

TypeInfo::TypeInfo(std::string name, Kind kind, std::vector<EnumMember> members)
    : name_(std::move(name)), kind_(kind), members_(std::move(members)) {}

std::vector<std::string> TypeInfo::NamesByValue() const {
    std::vector<EnumMember> sorted = members_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const EnumMember& a, const EnumMember& b) { return a.value < b.value; });
    std::vector<std::string> names;
    for (const auto& m : sorted) names.push_back(m.name);
    return names;
}

std::optional<int64_t> TypeInfo::ValueOf(std::string_view memberName) const {
    for (const auto& m : members_)
        if (m.name == memberName) return m.value;
    return std::nullopt;
}

// The result points into members_, so it lasts no longer than this TypeInfo.
const std::string* TypeInfo::NameOf(int64_t value) const {
    for (const auto& m : members_)
        if (m.value == value) return &m.name;
    return nullptr;
}

namespace detail {

static std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\n");
    return std::string(s.substr(b, e - b + 1));
}

TypeInfo MakeEnumInfo(std::string_view typeName, std::string_view memberList,
                      const std::vector<int64_t>& values) {
    std::vector<EnumMember> members;
    size_t start = 0;
    for (int64_t value : values) {
        const size_t comma = memberList.find(',', start);
        // For "NONE, HIDER" the first comma is at 4, giving "NONE" and start 5; the rest, "
        // HIDER", is trimmed. On the last name comma is npos, and substr cuts the oversized count
        // at the end of the text.
        members.push_back({Trim(memberList.substr(start, comma - start)), value});
        start = comma == std::string_view::npos ? memberList.size() : comma + 1;
    }
    // "Vela::X::Type" reads as "Type" in messages and editors.
    const auto colon = typeName.rfind(':');
    std::string shortName(colon == std::string_view::npos ? typeName : typeName.substr(colon + 1));
    return TypeInfo(Trim(shortName), TypeInfo::Kind::Enum, std::move(members));
}

const TypeInfo& OtherTypeInfo(const char* mangledName) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<TypeInfo>> known;
    std::lock_guard lock(mutex);
    auto& slot = known[mangledName];
    if (!slot) {
        slot = std::make_unique<TypeInfo>(DemangledSymbol(mangledName), TypeInfo::Kind::Other);
    }
    // The reference may be used after the lock is released, since entries are never erased or
    // replaced.
    return *slot;
}

}  // namespace detail
}  // namespace engine
