/*
 * Each method is a direct call to the engine log function of the matching level, without state
 * between calls.
 */
#include "game/framework/log_manager.h"

#include "engine/core/log.h"

namespace Vela::Base {

void LogManager::PrintError(std::string_view msg) { engine::log::Error(msg); }
void LogManager::PrintWarning(std::string_view msg) { engine::log::Warning(msg); }
void LogManager::PrintLog(std::string_view msg) { engine::log::Info(msg); }

}  // namespace Vela::Base
