#pragma once
// Where the player stands in the picture: its capsule (feet, head and sides)
// projected through the scene's camera, and whether it lies inside the part of
// the screen a player watches. The level checker holds every level's start to
// it; the balancing simulator counts it over the frames of whole matches.

#include "engine/core/math.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

// A window shape the levels must frame the player in.
struct FramingScreen {
    const char* name;
    int width, height;  // pixels
    float Aspect() const { return static_cast<float>(width) / static_cast<float>(height); }
};
inline constexpr FramingScreen kFramingScreens[] = {{"portrait", 540, 960}, {"landscape", 1280, 720}};

// The part of the picture the player must stay in, in its normalised
// coordinates (-1 left or bottom to 1 right or top): clear of the edges, of the
// HUD along the top and of the thumb on the joystick below.
struct SafeArea {
    float left = -0.7f, right = 0.7f, bottom = -0.75f, top = 0.6f;
};
inline constexpr SafeArea kSafeArea{};

struct PlayerInPicture {
    engine::Vec2 feet{0, 0}, head{0, 0};  // the capsule's bottom and top, normalised
    engine::Vec2 lo{0, 0}, hi{0, 0};      // the box round the whole capsule
    bool ahead = false;                   // all of the capsule lies ahead of the camera

    bool Inside(const SafeArea& area = kSafeArea) const {
        return ahead && lo.x >= area.left && hi.x <= area.right && lo.y >= area.bottom && hi.y <= area.top;
    }
};

// The player's capsule (its character mover's; a 1.8 m upright line without
// one) through `camera`, for a picture `aspect` (width / height) wide.
PlayerInPicture ProjectPlayer(const engine::Camera& camera, const engine::SceneObject& player, float aspect);
