/*
 * Lists the game's component and data asset types by name and offers each list as one shared,
 * read-only registry. The two Register functions fill whatever registry they are given;
 * GameComponentTypes and GameAssetTypes each call theirs once, on first use, and return the same
 * object from then on. A type left out of the Register functions is therefore missing from the
 * shared registries as well.
 */
#include "game/register_game.h"

#include "engine/io/component_registry.h"
#include "engine/io/data_asset_registry.h"
#include "engine/io/engine_components.h"
#include "engine/audio/sound_table.h"
#include "engine/ui/sprite_table.h"
#include "game/framework/event_data_asset.h"
#include "game/ai/enemy_controller.h"
#include "game/characters/body_model.h"
#include "game/characters/catalogue_bodies.h"
#include "game/characters/camera_manager.h"
#include "game/characters/caught_marker_look.h"
#include "game/characters/player_marker_look.h"
#include "game/characters/character_pose.h"
#include "game/characters/door_swing.h"
#include "game/characters/item.h"
#include "game/characters/pad_pulse.h"
#include "game/characters/pad_swirl.h"
#include "game/characters/player_controller.h"
#include "game/characters/revival_sparkles.h"
#include "game/characters/smoke_puffs.h"
#include "game/input/floating_joystick.h"
#include "game/match/game_manager.h"
#include "game/characters/field_of_view.h"
#include "game/match/map_manager.h"
#include "game/scenery/surroundings.h"
#include "game/replay/ui_catch_replay_controller.h"
#include "game/ui/audio_manager.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/mobile_full_video.h"
#include "game/ui/mobile_reward_video_ad.h"
#include "game/ui/ui_end_game_controller.h"
#include "game/ui/ui_gameplay_controller.h"
#include "game/ui/ui_loading_controller.h"
#include "game/ui/ui_setting_controller.h"
#include "game/ui/shop_data.h"
#include "game/ui/shop_item.h"
#include "game/ui/shop_previews.h"
#include "game/ui/ui_shop_controller.h"
#include "game/ui/ui_start_controller.h"

// The name is a string of its own, not taken from the class: renaming a class leaves its
// registered name as it was until the string is changed too.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    registry.Add<CanvasManager>("CanvasManager");
    registry.Add<MapManager>("MapManager");
    registry.Add<FieldOfView>("FieldOfView");
    registry.Add<CameraManager>("CameraManager");
    registry.Add<GameManager>("GameManager");
    registry.Add<EnemyController>("EnemyController");
    registry.Add<PlayerController>("PlayerController");
    registry.Add<Item>("Item");
    registry.Add<BodyModel>("BodyModel");
    registry.Add<CatalogueBodies>("CatalogueBodies");
    registry.Add<CharacterPose>("CharacterPose");
    registry.Add<CaughtMarkerLook>("CaughtMarkerLook");
    registry.Add<PlayerMarkerLook>("PlayerMarkerLook");
    registry.Add<Surroundings>("Surroundings");
    registry.Add<SmokePuffs>("SmokePuffs");
    registry.Add<RevivalSparkles>("RevivalSparkles");
    registry.Add<DoorSwing>("DoorSwing");
    registry.Add<PadPulse>("PadPulse");
    registry.Add<PadSwirl>("PadSwirl");
    registry.Add<FloatingJoystick>("FloatingJoystick");
    registry.Add<UIGamePlayController>("UIGamePlayController");
    registry.Add<UIStartController>("UIStartController");
    registry.Add<UILoadingController>("UILoadingController");
    registry.Add<UIEndGameController>("UIEndGameController");
    registry.Add<UISettingController>("UISettingController");
    registry.Add<UIShopController>("UIShopController");
    registry.Add<ShopItem>("ShopItem");
    registry.Add<ShopPreviews>("ShopPreviews");
    registry.Add<AudioManager>("AudioManager");
    registry.Add<MobileFullVideo>("MobileFullVideo");
    registry.Add<MobileRewardVideoAd>("MobileRewardVideoAd");
    registry.Add<UICatchReplayController>("UICatchReplayController");
}

// Each asset type has a name, a menu path and a default file name. Two of the classes bring the
// last two as constants; for the others they are written out here.
void RegisterGameAssets(engine::DataAssetRegistry& registry) {
    using Vela::SDK::Analytic::EventDataAsset;
    registry.Add<EventDataAsset>("EventDataAsset", EventDataAsset::kMenuPath, EventDataAsset::kDefaultFileName);
    registry.Add<ShopDataAsset>("ShopDataAsset", ShopDataAsset::kMenuPath, ShopDataAsset::kDefaultFileName);
    registry.Add<BodyData>("BodyData", "Game Data/Body", "Body");
    // This table and the sound table are engine types, yet they are registered here:
    // GameAssetTypes calls no engine function that would add them.
    registry.Add<engine::SpriteTable>("SpriteTable", "Game Data/Sprite Table", "sprites");
    registry.Add<engine::SoundTable>("SoundTable", "Game Data/Sound Table", "sounds");
}

const engine::ComponentRegistry& GameComponentTypes() {
    // A local static is initialised once, even if several threads make the first call together,
    // and the lambda lets it be const although filling it takes several steps.
    static const engine::ComponentRegistry types = [] {
        engine::ComponentRegistry r;
        // The engine's own components go into the same registry, so one lookup serves both kinds.
        engine::RegisterEngineComponents(r);
        RegisterGameComponents(r);
        return r;
    }();
    return types;
}

// Built like GameComponentTypes, but from RegisterGameAssets alone. The reference stays valid
// until the program's statics are destroyed.
const engine::DataAssetRegistry& GameAssetTypes() {
    static const engine::DataAssetRegistry types = [] {
        engine::DataAssetRegistry r;
        RegisterGameAssets(r);
        return r;
    }();
    return types;
}
