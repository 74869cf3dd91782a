#include "engine/render/scene_pass.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_local.h"
#include "engine/render/gl_program_local.h"
#include "engine/render/gpu_mesh_local.h"
#include "engine/render/look.h"
#include "engine/render/materials.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/scene_shaders_local.h"
#include "engine/render/scene_shapes_local.h"
#include "engine/render/scene_view.h"

namespace engine {

namespace {

constexpr float kShadowLift = 0.02f;         // metres above the ground, so the disc does not flicker in it
constexpr float kShadowRayStart = 0.3f;      // metres above the object the downward ray starts
constexpr float kShadowRayLength = 20;       // metres
constexpr float kShadowFadeHeight = 8;       // metres above the ground at which a shadow is faintest
const Color kShadowFallback{0, 0, 0, 0.3f};  // when the materials name no "shadow"

// A shape to draw: with which shader and mesh, how far ahead of the eye, and
// its instance record.
struct DrawItem {
    SceneShader shader;
    const GpuMesh* mesh;
    float depth;        // metres along the view
    uint32_t instance;  // into Impl::instances
    // See-through looks that cover their parent's: the two are drawn one after
    // the other, the cover first, under a stencil mark of their own.
    const SceneObject* object = nullptr;
    bool coversParent = false;
    enum class Cover : uint8_t { None, Covering, Covered } cover = Cover::None;
    uint32_t pair = 0;  // the pair's stencil mark, 1 to 255
};

Vec4 ToVec4(Color c) { return {c.r, c.g, c.b, c.a}; }

// Every layer but those of the object and its parents: the shadow ray passes
// through the character (or crate) it belongs to.
LayerMask ShadowRayLayers(const SceneObject& object) {
    LayerMask mask = LayerMask::All();
    for (const SceneObject* o = &object; o; o = o->Parent()) mask.bits &= ~LayerMask::Of(o->Layer()).bits;
    return mask;
}

}  // namespace

struct ScenePass::Impl {
    bool ready = false;
    MaterialTable materials;
    SceneLight light;
    SceneShaders shaders;
    SceneShapes shapes;
    GLuint instanceBuffer = 0;
    size_t instanceCapacity = 0;
    uint64_t frame = 0;
    std::set<std::string> warnedMaterials;

    // Kept between frames: a steady scene allocates nothing.
    std::vector<const Look*> looks;
    std::vector<ShapeInstance> instances, upload;
    std::vector<DrawItem> solids, shadows, translucents, overlays;
    // GL state while drawing, so that runs change only what differs.
    SceneShader shader = SceneShader::Lit;
    bool culling = true;
    bool stenciling = false;
    uint32_t marksUsed = 0;  // covers drawn this frame

    ~Impl() { Release(); }

    bool Build(std::string& error) {
        if (!shaders.Build(error)) return false;
        shapes.Build();
        glGenBuffers(1, &instanceBuffer);
        return true;
    }

    // Safe to call on a part-built pass: only what exists is freed.
    void Release() {
        shaders.Release();
        shapes.Release();
        if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
        instanceBuffer = 0;
        instanceCapacity = 0;
        ready = false;
    }

    const Material& MaterialOf(const Look& look) {
        const std::string& name = look.Material();
        auto it = materials.All().find(name);
        if (it != materials.All().end()) return it->second;
        if (name != "default" && warnedMaterials.insert(name).second)
            log::Warning("look on '" + look.Object().Path() + "': no material '" + name +
                         "' in materials.json; drawn in the default one");
        return materials.Find(name);
    }

    void AddLook(const Look& look, const SceneView& view, const PhysicsWorld* physics) {
        const SceneObject& object = look.Object();
        const Transform& transform = object.GetTransform();
        if (look.ShadowRadius() > 0) AddShadow(look, view, physics);

        const Material& material = MaterialOf(look);
        const Color tint = look.Tint();
        const Vec4 color = ToVec4(material.color) * ToVec4(tint);
        if (color.a <= 0.002f) return;

        const Mat4 placed = transform.LocalToWorld() * glm::translate(Mat4(1.0f), look.Center()) *
                            glm::mat4_cast(QuatFromEuler(look.Rotation()));
        const Vec3 centre(placed[3]);
        Vec3 scale = look.Size();
        // Every unit shape fits in the unit cube: half its scaled diagonal bounds it.
        const float reach = 0.5f * glm::length(Vec3(glm::length(Vec3(placed[0])) * scale.x,
                                                    glm::length(Vec3(placed[1])) * scale.y,
                                                    glm::length(Vec3(placed[2])) * scale.z));
        if (look.Shape() != LookShape::Mesh && !view.MayShow(centre, reach)) return;
        const float depth = glm::dot(centre - view.eye, view.forward);
        const GpuMesh* mesh = nullptr;
        const auto detail = [&] { return SceneShapes::DetailFor(PixelsAcross(placed, scale, depth, view)); };
        switch (look.Shape()) {
            case LookShape::Box: mesh = &shapes.Box(); break;
            case LookShape::Sphere: mesh = &shapes.Sphere(detail()); break;
            case LookShape::Cylinder: mesh = &shapes.Cylinder(detail()); break;
            case LookShape::Cone: mesh = &shapes.Cone(detail()); break;
            case LookShape::Plane: mesh = &shapes.Plane(material.wave); break;
            case LookShape::Capsule: {
                // Built for its aspect so that the caps stay round (across x; z is its depth).
                const float diameter = scale.x;
                float built = 1;
                mesh = &shapes.Capsule(diameter > 0 ? scale.y / diameter : 1, detail(), built);
                scale = {diameter, scale.y / built, scale.z};
                break;
            }
            case LookShape::Mesh: {
                const auto* holder = object.GetComponent<MeshHolder>();
                if (!holder || !holder->GetMesh() || holder->GetMesh()->Triangles().empty()) return;
                mesh = &shapes.RunTime(holder->GetMesh(), frame);
                scale = {1, 1, 1};
                break;
            }
        }
        if (!mesh || mesh->Empty()) return;

        const Mat4 model = placed * glm::scale(Mat4(1.0f), scale);
        const glm::mat3 turnAndScale(model);
        if (std::abs(glm::determinant(turnAndScale)) < 1e-12f) return;  // squashed flat to nothing
        ShapeInstance& instance = instances.emplace_back();
        instance.model = model;
        instance.normalModel = glm::inverseTranspose(turnAndScale);
        instance.color = color;
        instance.params = {material.shininess, material.unlit ? 1.0f : 0.0f, material.wave ? 1.0f : 0.0f,
                           mesh->doubleSided ? 1.0f : 0.0f};
        DrawItem item{material.wave ? SceneShader::Water : SceneShader::Lit, mesh, depth,
                      static_cast<uint32_t>(instances.size() - 1)};
        item.object = &object;
        item.coversParent = material.coversParent && color.a < 1 && object.Parent();
        (material.overlay ? overlays : color.a < 1 ? translucents : solids).push_back(item);
    }

    // How wide a shape is on screen, in pixels: from its widest extent in the
    // world and how far ahead of the eye it is.
    static float PixelsAcross(const Mat4& placed, Vec3 size, float depth, const SceneView& view) {
        const float widest = std::max({glm::length(Vec3(placed[0])) * std::abs(size.x),
                                       glm::length(Vec3(placed[1])) * std::abs(size.y),
                                       glm::length(Vec3(placed[2])) * std::abs(size.z)});
        return widest * view.pixelsPerMetre / std::max(depth, 0.05f);
    }

    // A soft disc on whatever is below the object, smaller and fainter the higher it is.
    void AddShadow(const Look& look, const SceneView& view, const PhysicsWorld* physics) {
        const SceneObject& object = look.Object();
        const Vec3 at = object.GetTransform().Position();
        float groundY = at.y;
        RayHit hit;
        if (physics && physics->RayCast(at + Vec3(0, kShadowRayStart, 0), -kUp, kShadowRayLength, ShadowRayLayers(object), &hit))
            groundY = std::min(hit.point.y, at.y);
        const float height = std::max(at.y - groundY, 0.0f);
        const float fade = std::clamp(1 - height / kShadowFadeHeight, 0.25f, 1.0f);
        const float diameter = 2 * look.ShadowRadius() * (0.6f + 0.4f * fade);
        const Vec3 onGround(at.x, groundY + kShadowLift, at.z);
        if (!view.MayShow(onGround, diameter / 2)) return;
        const auto found = materials.All().find("shadow");
        Vec4 color = ToVec4(found != materials.All().end() ? found->second.color : kShadowFallback);
        color.a *= fade;

        ShapeInstance& instance = instances.emplace_back();
        instance.model = glm::translate(Mat4(1.0f), onGround) *
                         glm::scale(Mat4(1.0f), Vec3(diameter, 1, diameter));
        instance.normalModel = glm::mat3(1.0f);
        instance.color = color;
        instance.params = {0.0f, 1.0f, 0.0f, 0.0f};
        shadows.push_back({SceneShader::Shadow, &shapes.Plane(false), glm::dot(at - view.eye, view.forward),
                           static_cast<uint32_t>(instances.size() - 1)});
    }

    void SendInstances() {
        upload.clear();
        for (const std::vector<DrawItem>* list : {&solids, &shadows, &translucents, &overlays})
            for (const DrawItem& item : *list) upload.push_back(instances[item.instance]);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        if (upload.size() > instanceCapacity) instanceCapacity = std::max<size_t>(256, upload.size() * 2);
        // A fresh store every frame: the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(ShapeInstance)), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(upload.size() * sizeof(ShapeInstance)), upload.data());
    }

    // A cover and the parent's look it lies on sort together, the cover first,
    // at the parent's depth; each pair gets a stencil mark of its own.
    void PairCovers() {
        uint32_t marks = 0;
        for (DrawItem& cover : translucents) {
            if (!cover.coversParent) continue;
            for (DrawItem& parent : translucents)
                if (parent.object == cover.object->Parent() && parent.cover == DrawItem::Cover::None && !parent.coversParent) {
                    cover.cover = DrawItem::Cover::Covering;
                    parent.cover = DrawItem::Cover::Covered;
                    cover.pair = parent.pair = marks % 255 + 1;
                    ++marks;
                    cover.depth = parent.depth;
                    break;
                }
        }
    }

    // The stencil state for an item: a cover marks its pixels, the look it covers
    // is drawn only where that mark is not. Marks are reused after 255 pairs,
    // the stencil cleared first.
    void SetCover(const DrawItem& item) {
        if (item.cover == DrawItem::Cover::None) {
            if (stenciling) glDisable(GL_STENCIL_TEST);
            stenciling = false;
            return;
        }
        if (!stenciling) glEnable(GL_STENCIL_TEST);
        stenciling = true;
        if (item.cover == DrawItem::Cover::Covering) {
            if (item.pair == 1 && marksUsed > 0) glClear(GL_STENCIL_BUFFER_BIT);
            ++marksUsed;
            glStencilFunc(GL_ALWAYS, static_cast<GLint>(item.pair), 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        } else {
            glStencilFunc(GL_NOTEQUAL, static_cast<GLint>(item.pair), 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        }
    }

    // One instanced draw for each run of the same shader and mesh; `first` is
    // where the list starts in the instance buffer.
    void DrawRuns(const std::vector<DrawItem>& items, size_t first, RenderStats& stats) {
        for (size_t i = 0; i < items.size();) {
            const DrawItem& head = items[i];
            const GpuMesh& mesh = *head.mesh;
            size_t end = i + 1;
            while (end < items.size() && items[end].mesh == &mesh && items[end].shader == head.shader &&
                   items[end].cover == DrawItem::Cover::None && head.cover == DrawItem::Cover::None)
                ++end;
            SetCover(head);
            if (head.shader != shader) {
                shader = head.shader;
                shaders.Use(shader);
            }
            if (culling == mesh.doubleSided) {
                culling = !mesh.doubleSided;
                culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            }
            glBindVertexArray(mesh.vertexArray);
            PointInstances(instanceBuffer, first + i);
            const auto count = static_cast<GLsizei>(end - i);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, mesh.indexType, nullptr, count);
            ++stats.drawCalls;
            stats.triangles += static_cast<int64_t>(mesh.TriangleCount()) * count;
            i = end;
        }
    }
};

ScenePass::ScenePass() : impl_(std::make_unique<Impl>()) {}
ScenePass::~ScenePass() = default;

bool ScenePass::Init(const MaterialTable& materials, std::string& error) {
    Impl& m = *impl_;
    m.Release();
    m.materials = materials;
    m.warnedMaterials.clear();
    if (!m.Build(error)) {
        m.Release();
        return false;
    }
    if (std::string gl = TakeGlErrors(); !gl.empty()) {
        error = "scene pass: GL errors while building the shapes: " + gl;
        m.Release();
        return false;
    }
    m.ready = true;
    return true;
}

void ScenePass::Draw(World& world, const Viewport& viewport, RenderStats& stats) {
    Impl& m = *impl_;
    ++m.frame;
    glViewport(0, 0, viewport.width, viewport.height);
    glClearColor(m.light.sky.r, m.light.sky.g, m.light.sky.b, 1);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!m.ready || viewport.width <= 0 || viewport.height <= 0) return;

    const Camera* camera = nullptr;
    std::vector<const SceneObject*> leftOut;
    for (const Ref<SceneObject>& o : hidden_)
        if (o) leftOut.push_back(o.Get());
    CollectScene(world, m.looks, camera, leftOut);
    m.shapes.ForgetUnused(m.frame);
    if (!camera) return;
    const SceneView view = ViewThrough(*camera, viewport);

    m.instances.clear();
    m.solids.clear();
    m.shadows.clear();
    m.translucents.clear();
    m.overlays.clear();
    const PhysicsWorld* physics = PhysicsWorld::Of(world);
    for (const Look* look : m.looks) m.AddLook(*look, view, physics);
    if (m.instances.empty()) return;

    // Solids by shape (fewer draws), near first within a shape (less shading
    // hidden later); see-through ones far to near so that they blend right.
    std::sort(m.solids.begin(), m.solids.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.shader != b.shader) return a.shader < b.shader;
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.depth < b.depth;
    });
    m.PairCovers();
    std::sort(m.translucents.begin(), m.translucents.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.pair != b.pair) return a.pair < b.pair;
        return a.cover < b.cover;  // a cover before the look it covers
    });
    std::sort(m.overlays.begin(), m.overlays.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    m.SendInstances();

    m.shaders.BeginFrame(view.viewProjection, view.eye, static_cast<float>(world.GetTime().gameTime), m.light);
    m.shader = SceneShader::Lit;
    m.shaders.Use(m.shader);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // the flip into GL's eye space turns every winding over
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    m.culling = true;
    glDisable(GL_BLEND);
    m.DrawRuns(m.solids, 0, stats);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -2);
    m.DrawRuns(m.shadows, m.solids.size(), stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    m.marksUsed = 0;
    m.DrawRuns(m.translucents, m.solids.size() + m.shadows.size(), stats);
    if (m.stenciling) glDisable(GL_STENCIL_TEST);
    m.stenciling = false;
    // Over everything, far to near among themselves: nothing in front hides them.
    if (!m.overlays.empty()) {
        glDisable(GL_DEPTH_TEST);
        m.DrawRuns(m.overlays, m.solids.size() + m.shadows.size() + m.translucents.size(), stats);
    }

    // Leave GL as the next pass expects to find it.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace engine
