#include "engine/io/engine_components.h"

#include "engine/io/component_registry.h"
#include "engine/ui/text_label.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) { registry.Add<TextLabel>("TextLabel"); }

}  // namespace engine
