#pragma once
// Three-level logging facade over the engine's log: the message goes out as it is.

#include <string_view>

namespace Vela::Base {

class LogManager {
public:
    static void PrintError(std::string_view msg);
    static void PrintWarning(std::string_view msg);
    static void PrintLog(std::string_view msg);
};

}  // namespace Vela::Base
