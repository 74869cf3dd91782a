/*
 * Joins shared pieces of GLSL into the source of each shader variant, compiles one program per
 * variant, and feeds each program the frame's camera, light and fog. BeginFrame only stores those
 * values; the first Use of a program after it uploads them, and later Use calls in the same frame
 * just bind the program. Build has to succeed before Use, under a current GL context. Release
 * needs that context as well, and the owner must call it, since the class has no destructor to do
 * so.
 */
#include "engine/render/scene_shaders_local.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl_program_local.h"
#include "engine/render/gpu_mesh_local.h"

namespace engine {

namespace {

// How light falls on a point: the sun, the sky-and-ground ambient and a
// highlight whose power goes by squaring from the 8th (matte) to the 64th
// (glossy). `params`: shininess, unlit, wave, flat.
constexpr const char* kShade = R"(
uniform vec3 uSunColor;      // times its strength
uniform vec3 uSkyAmbient;    // times the ambient strength
uniform vec3 uGroundAmbient;
vec4 Shade(vec4 base, vec3 n, vec3 halfway, vec4 params) {
    float diffuse = max(dot(n, uTowardSun), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y);
    float h = max(dot(n, halfway), 0.0);
    float h8 = h * h;
    h8 *= h8;
    h8 *= h8;
    float h16 = h8 * h8;
    float h32 = h16 * h16;
    float h64 = h32 * h32;
    float shininess = params.x;
    float highlight = shininess * mix(h8, h64, shininess) * (1.0 - params.y);
    vec3 lit = base.rgb * (ambient + uSunColor * diffuse) + uSunColor * (0.6 * highlight);
    // Unlit: the colour as it is. Glints show on see-through water too.
    return vec4(mix(lit, base.rgb, params.y), min(1.0, base.a + 0.5 * highlight));
}
)";

// Plain shapes are lit per vertex: the sun is a direction, so a flat face
// shades the same all over, and round shapes have the vertices to carry it.
// That leaves their fragments nothing to do, which is what a software GL on a
// phone-sized screen needs. Water is lit per fragment, for its ripple.
// The attribute locations are gpu_mesh_local.h's kAttrib* slots.
constexpr const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalModel;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec4 aParams;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform float uTime;
uniform vec3 uFog;  // start, end, most
out vec4 vColor;
out float vFog;
#if defined(SHADOW)
out vec2 vLocal;
#elif defined(WATER)
out vec3 vNormal;
out vec3 vHalf;
out vec4 vParams;
out vec2 vWaterAt;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
#ifdef WATER
    world.y += WaveHeight(world.xz, uTime);
    vWaterAt = world.xz;
#endif
    vec3 toEye = uEye - world.xyz;
    float distance = length(toEye);
    toEye /= max(distance, 0.0001);
    vFog = uFog.z * clamp((distance - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    vec3 n = normalize(aNormalModel * aNormal);
    n = aParams.w > 0.5 && dot(n, toEye) < 0.0 ? -n : n;  // flat shapes are lit on the side in view
#if defined(SHADOW)
    vColor = aColor;
    vLocal = aPosition.xz;
#elif defined(WATER)
    vColor = aColor;
    vNormal = n;
    vHalf = normalize(uTowardSun + toEye);
    vParams = aParams;
#else
    vColor = Shade(aColor, n, normalize(uTowardSun + toEye), aParams);
#endif
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kFragmentBody = R"(
in vec4 vColor;
in float vFog;
#if defined(SHADOW)
in vec2 vLocal;
#elif defined(WATER)
in vec3 vNormal;
in vec3 vHalf;
in vec4 vParams;
in vec2 vWaterAt;
uniform float uTime;
#endif
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
#if defined(SHADOW)
    // Darkest in the middle, gone at the rim.
    float fromCentre = length(vLocal) * 2.0;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.25, 1.0, fromCentre)) * (1.0 - vFog));
#elif defined(WATER)
    vec3 n = normalize(vNormal - 3.0 * vec3(WaveSlope(vWaterAt, uTime), 0.0).xzy);
    vec4 shaded = Shade(vColor, n, normalize(vHalf), vParams);
    fragColor = vec4(mix(shaded.rgb, uFogColor, vFog), shaded.a);
#else
    fragColor = vec4(mix(vColor.rgb, uFogColor, vFog), vColor.a);
#endif
}
)";

// The ripple: a few crossing waves over the water's world x and z.
constexpr const char* kWave = R"(
const float kWaveHeight = 0.035;
float WaveHeight(vec2 p, float t) {
    return kWaveHeight * (sin(p.x * 1.8 + t * 1.6) + sin(p.y * 2.3 - t * 1.2) +
                          0.5 * sin((p.x + p.y) * 3.1 + t * 2.3));
}
vec2 WaveSlope(vec2 p, float t) {
    float diagonal = 0.5 * 3.1 * cos((p.x + p.y) * 3.1 + t * 2.3);
    return kWaveHeight * vec2(1.8 * cos(p.x * 1.8 + t * 1.6) + diagonal, 2.3 * cos(p.y * 2.3 - t * 1.2) + diagonal);
}
)";

// The order of the pieces matters: #version has to come first, the #define before the body whose
// #if blocks test it, and functions before the code that calls them. The precision line is
// required because GLSL ES gives fragment floats no default, and uniforms used by both stages must
// agree in precision.
std::string Source(SceneShader shader, bool vertex) {
    std::string s = "#version 300 es\nprecision highp float;\nuniform vec3 uTowardSun;  // normalised\n";
    // Both stages get both wave functions: the vertex stage calls WaveHeight and the fragment
    // stage WaveSlope, so the two stay in step when a wave is changed.
    if (shader == SceneShader::Water) s += std::string("#define WATER\n") + kWave;
    if (shader == SceneShader::Shadow) s += "#define SHADOW\n";
    // Lit shapes shade in the vertex stage, water in the fragment stage.
    const bool shades = vertex ? shader == SceneShader::Lit : shader == SceneShader::Water;
    // Each stage that calls Shade needs this piece, as it also declares the light uniforms. The
    // shadow variant calls it in neither stage.
    if (shades) s += kShade;
    return s + (vertex ? kVertexBody : kFragmentBody);
}

const char* ShaderName(SceneShader shader) {
    switch (shader) {
        case SceneShader::Lit: return "lit";
        case SceneShader::Water: return "water";
        case SceneShader::Shadow: return "shadow";
    }
    // Reached only by a value outside the enumerators; a new variant needs its own case above, or
    // its build errors are reported under this name.
    return "?";
}

}  // namespace

bool SceneShaders::Build(std::string& error) {
    // The GLSL holds its locations as plain numbers and cannot see the C++ constants, so a changed
    // slot has to stop the build here. A mat4 takes four locations and a mat3 three, which is why
    // 2 is followed by 6 and 6 by 9.
    static_assert(kAttribPosition == 0 && kAttribNormal == 1 && kAttribModel == 2 && kAttribNormalModel == 6 &&
                      kAttribColor == 9 && kAttribParams == 10,
                  "the shaders' attribute locations");
    for (int i = 0; i < kSceneShaderCount; ++i) {
        // The loop index doubles as the enumerator and as the slot in programs_, so the
        // enumerators must run from 0 without gaps up to kSceneShaderCount.
        const auto shader = static_cast<SceneShader>(i);
        Program& p = programs_[i];
        p.id = CompileProgram(Source(shader, true).c_str(), Source(shader, false).c_str(), error);
        if (!p.id) {
            error = std::string("scene shader '") + ShaderName(shader) + "': " + error;
            // Drops the variants already compiled, so a failed Build leaves no programs behind.
            Release();
            return false;
        }
        p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
        p.eye = glGetUniformLocation(p.id, "uEye");
        p.time = glGetUniformLocation(p.id, "uTime");
        p.towardSun = glGetUniformLocation(p.id, "uTowardSun");
        p.sunColor = glGetUniformLocation(p.id, "uSunColor");
        p.skyAmbient = glGetUniformLocation(p.id, "uSkyAmbient");
        p.groundAmbient = glGetUniformLocation(p.id, "uGroundAmbient");
        p.fogColor = glGetUniformLocation(p.id, "uFogColor");
        p.fog = glGetUniformLocation(p.id, "uFog");
    }
    return true;
}

void SceneShaders::Release() {
    for (Program& p : programs_) {
        if (p.id) glDeleteProgram(p.id);
        // Resets the id to 0 and the locations to -1, which makes a second Release do nothing.
        p = Program{};
    }
}

void SceneShaders::BeginFrame(const Mat4& viewProjection, Vec3 eye, float timeSeconds, const SceneLight& light) {
    viewProjection_ = viewProjection;
    eye_ = eye;
    time_ = timeSeconds;
    light_ = light;
    // Marks the stored values as not yet sent. A program that goes unused this frame costs no
    // uniform calls.
    for (Program& p : programs_) p.frameSet = false;
}

void SceneShaders::Use(SceneShader shader) {
    Program& p = programs_[static_cast<int>(shader)];
    // Has to come before the uploads, since glUniform calls write to the program in use.
    glUseProgram(p.id);
    // GL keeps uniform values with the program, so switching to another shader and back loses
    // nothing.
    if (p.frameSet) return;
    p.frameSet = true;
    // Locations a variant does not use read -1, which GL ignores.
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection_));
    glUniform3fv(p.eye, 1, glm::value_ptr(eye_));
    glUniform1f(p.time, time_);
    // Must not be a zero vector, which has no direction to normalise. The shaders use it as unit
    // length in their dot products.
    const Vec3 towardSun = glm::normalize(light_.towardSun);
    // Strengths are multiplied in once here, not at each vertex or fragment: the default sky
    // ambient's red becomes 0.70 * 0.6 = 0.42.
    const Vec3 sun = light_.sunColor * light_.sunStrength;
    const Vec3 sky = light_.skyAmbient * light_.ambientStrength;
    const Vec3 ground = light_.groundAmbient * light_.ambientStrength;
    glUniform3fv(p.towardSun, 1, glm::value_ptr(towardSun));
    glUniform3fv(p.sunColor, 1, glm::value_ptr(sun));
    glUniform3fv(p.skyAmbient, 1, glm::value_ptr(sky));
    glUniform3fv(p.groundAmbient, 1, glm::value_ptr(ground));
    glUniform3fv(p.fogColor, 1, glm::value_ptr(light_.sky));
    // The shader divides by end minus start, so the two must differ. With the defaults, a point 90
    // metres away gets 0.45 * (90 - 40) / (140 - 40) = 0.225 of the fog colour.
    glUniform3f(p.fog, light_.fogStart, light_.fogEnd, light_.fogMost);
}

}  // namespace engine
