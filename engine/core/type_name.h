#pragma once
// Readable C++ type names for messages ("GameManager", not a mangled symbol).

#include <string>
#include <typeinfo>

namespace engine {

std::string DemangledName(const std::type_info& type);
std::string DemangledSymbol(const char* mangledName);

// The readable name of a dynamic type, computed once per type.
const std::string& DemangledNameCache(const std::type_info& type);

template <class T>
const std::string& TypeNameOf() {
    static const std::string name = DemangledName(typeid(T));
    return name;
}

}  // namespace engine
