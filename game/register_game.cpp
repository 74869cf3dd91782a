#include "game/register_game.h"

#include "engine/io/component_registry.h"
#include "engine/io/data_asset_registry.h"
#include "game/framework/event_data_asset.h"
#include "game/characters/camera_manager.h"
#include "game/characters/field_of_view.h"
#include "game/match/map_manager.h"
#include "game/ui/canvas_manager.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    registry.Add<CanvasManager>("CanvasManager");
    registry.Add<MapManager>("MapManager");
    registry.Add<FieldOfView>("FieldOfView");
    registry.Add<CameraManager>("CameraManager");
}

void RegisterGameAssets(engine::DataAssetRegistry& registry) {
    using Vela::SDK::Analytic::EventDataAsset;
    registry.Add<EventDataAsset>("EventDataAsset", EventDataAsset::kMenuPath, EventDataAsset::kDefaultFileName);
}
