/*
 * Turns mangled C++ names into readable ones with the ABI's demangler and cuts a leading engine::
 * prefix. The cached variant does this once per type under a lock; its entries are never erased,
 * so the references it returns stay usable after the lock is gone.
 */
#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace engine {

std::string DemangledName(const std::type_info& type) { return DemangledSymbol(type.name()); }

std::string DemangledSymbol(const char* mangledName) {
    int status = 0;
    // __cxa_demangle allocates the text with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(mangledName, nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && text) ? text.get() : mangledName;
    // Drop our own namespace; game types live in the global one already.
    if (name.rfind("engine::", 0) == 0) name.erase(0, 8);
    return name;
}

const std::string& DemangledNameCache(const std::type_info& type) {
    static std::mutex mutex;
    static std::map<std::type_index, std::unique_ptr<std::string>> names;
    std::lock_guard lock(mutex);
    auto& slot = names[std::type_index(type)];
    if (!slot) slot = std::make_unique<std::string>(DemangledName(type));
    return *slot;
}

}  // namespace engine
