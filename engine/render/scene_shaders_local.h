#pragma once
// The scene shaders and the light of the game's world: a sun from above and a
// little to the side of the follow camera, a soft sky-and-ground ambient, a
// gentle highlight by shininess, a ripple for water, blob shadows and a light
// distance fog. Included by the scene pass's own files only.
//
// Three programs from one source, so that no fragment pays for what only
// water or shadows need: a software GL runs both sides of every branch.

#include <string>

#include "engine/core/math.h"
#include "engine/render/gl_local.h"

namespace engine {

// The look of daylight in the yard.
struct SceneLight {
    Vec3 sky{0.56f, 0.82f, 0.96f};           // the clear colour, and what the fog fades to
    Vec3 towardSun{-0.45f, 1.0f, -0.75f};    // normalised when used; the follow camera looks along +z
    Vec3 sunColor{1.0f, 0.96f, 0.88f};
    float sunStrength = 0.62f;
    Vec3 skyAmbient{0.70f, 0.82f, 1.0f};     // light from above
    Vec3 groundAmbient{0.62f, 0.55f, 0.45f}; // warm bounce from below
    float ambientStrength = 0.6f;
    float fogStart = 40, fogEnd = 140;       // metres from the eye
    float fogMost = 0.45f;                   // fog never hides more than this of a colour
};

enum class SceneShader : int { Lit, Water, Shadow };
inline constexpr int kSceneShaderCount = 3;

class SceneShaders {
public:
    // False with the compiler's message.
    bool Build(std::string& error);
    void Release();
    // What is the same for every shape of a frame; set on each program as it is first used.
    void BeginFrame(const Mat4& viewProjection, Vec3 eye, float timeSeconds, const SceneLight& light);
    void Use(SceneShader shader);

private:
    struct Program {
        GLuint id = 0;
        GLint viewProjection = -1, eye = -1, time = -1, towardSun = -1, sunColor = -1,
              skyAmbient = -1, groundAmbient = -1, fogColor = -1, fog = -1;
        bool frameSet = false;
    };
    Program programs_[kSceneShaderCount];
    Mat4 viewProjection_{1.0f};
    Vec3 eye_{0, 0, 0};
    float time_ = 0;
    SceneLight light_;
};

}  // namespace engine
