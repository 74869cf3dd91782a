#include "game/register_game.h"

#include "engine/io/component_registry.h"
#include "engine/io/data_asset_registry.h"
#include "game/framework/event_data_asset.h"
#include "game/ui/canvas_manager.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    registry.Add<CanvasManager>("CanvasManager");
}

void RegisterGameAssets(engine::DataAssetRegistry& registry) {
    using Vela::SDK::Analytic::EventDataAsset;
    registry.Add<EventDataAsset>("EventDataAsset", EventDataAsset::kMenuPath, EventDataAsset::kDefaultFileName);
}
