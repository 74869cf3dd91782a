#pragma once
// Run-time descriptions of types, as the editor tooling and the data files see
// them: a name, and for enumerations their members with names and values.
//
// Describe an enumeration once, next to its declaration:
//     enum class GameMode : int32_t { NONE = 0, HIDER = 1, SEEKER = 2 };
//     ENGINE_DESCRIBE_ENUM(GameMode, NONE, HIDER, SEEKER)

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

struct EnumMember {
    std::string name;
    int64_t value;
};

class TypeInfo {
public:
    enum class Kind { Enum, Other };

    TypeInfo(std::string name, Kind kind, std::vector<EnumMember> members = {});

    const std::string& Name() const { return name_; }
    bool IsEnum() const { return kind_ == Kind::Enum; }
    // Members in declaration order.
    const std::vector<EnumMember>& Members() const { return members_; }
    // Member names in ascending order of their values (ties keep declaration order).
    std::vector<std::string> NamesByValue() const;
    std::optional<int64_t> ValueOf(std::string_view memberName) const;
    const std::string* NameOf(int64_t value) const;

private:
    std::string name_;
    Kind kind_;
    std::vector<EnumMember> members_;
};

// Specialised by ENGINE_DESCRIBE_ENUM; other types get a plain description.
template <class T>
struct EnumDescription {
    static constexpr bool kDescribed = false;
};

template <class T>
const TypeInfo& TypeOf();

namespace detail {
TypeInfo MakeEnumInfo(std::string_view typeName, std::string_view memberList,
                      const std::vector<int64_t>& values);
const TypeInfo& OtherTypeInfo(const char* mangledName);
}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
    if constexpr (EnumDescription<T>::kDescribed) {
        static const TypeInfo info = EnumDescription<T>::Make();
        return info;
    } else {
        return detail::OtherTypeInfo(typeid(T).name());
    }
}

// Text of an enumeration value: its member name, or the number when it has none.
template <class E>
std::string EnumText(E value) {
    const auto v = static_cast<int64_t>(value);
    if constexpr (EnumDescription<E>::kDescribed) {
        if (const std::string* name = TypeOf<E>().NameOf(v)) return *name;
    }
    return std::to_string(v);
}

}  // namespace engine

// The member list is taken as text so that the names are written only once.
#define ENGINE_DESCRIBE_ENUM(Type, ...)                                                   \
    template <>                                                                           \
    struct engine::EnumDescription<Type> {                                                \
        static constexpr bool kDescribed = true;                                          \
        static engine::TypeInfo Make() {                                                  \
            using enum Type;                                                              \
            const Type members[] = {__VA_ARGS__};                                         \
            std::vector<int64_t> values;                                                  \
            for (Type m : members) values.push_back(static_cast<int64_t>(m));            \
            return engine::detail::MakeEnumInfo(#Type, #__VA_ARGS__, values);             \
        }                                                                                 \
    };
