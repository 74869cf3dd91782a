// The 3D pass, drawn off-screen: shapes where and how big their looks say,
// depth, light, see-through blending and its order, water's ripple, blob
// shadows on the ground, vision cone meshes, what is hidden, unknown
// materials, and how few draws it takes. Pixels are sampled with a tolerance.

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/mesh.h"
#include "engine/io/content.h"
#include "engine/render/look.h"
#include "engine/render/materials.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/render_system.h"
#include "engine/render/scene_pass.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/test_world.h"

namespace {

using engine::Color;
using engine::Vec3;

// At 16 pixels to the metre the picture spans 4 by 6 m at the origin, so sample points run from -2
// to 2 m right and from -3 to 3 m up.
constexpr int kWidth = 64, kHeight = 96;
// The test camera stands 30 m back with a narrow view: close to a flat
// projection, 16 pixels to the metre at the origin, no fog.
constexpr float kCameraDistance = 30;
// Holds at the camera's distance of 30 m. A face half a metre nearer looks 30 / 29.5 times as big,
// about 2 %, so sample points keep clear of the shapes' edges by more than that.
constexpr float kPixelsPerMetre = 16;
// Vertical, in degrees. Half the height is 48 pixels or 3 m, seen from 30 m: 2 * atan(0.1) is
// about 11.4 degrees. The camera strings below are built from it during static initialisation, so
// it has to stay defined above them.
const float kFieldOfView = 2 * std::atan(kHeight / 2.0f / kPixelsPerMetre / kCameraDistance) * engine::kRadToDeg;

// The weights add up to 1, so a grey of 0.9 has a luma of 0.9.
float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
// Compares channel by channel and leaves alpha out, so the alpha of an expected colour is of no
// account. The default tolerance is about 13 steps of an 8-bit channel.
bool Near(Color a, Color b, float tolerance = 0.05f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
std::string Text(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Unlit colours reach the picture unchanged, which lets the tests compare a pixel with the
// material's own colour. The fields are filled by position, so a new field in the middle of
// Material would shift the flags here, in Lit and in the water.
engine::Material Unlit(Color c) { return {c, 0, true, false}; }
engine::Material Lit(Color c, float shininess = 0) { return {c, shininess, false, false}; }

// Builds the JSON of one camera object. The origin lies 30 m away, well between the near and far
// distances of 1 and 100.
std::string Camera(Vec3 at, Vec3 rotation = {0, 0, 0}) {
    return R"({"name": "Camera", "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
           std::to_string(at.z) + R"(], "rotation": [)" + std::to_string(rotation.x) + ", " +
           std::to_string(rotation.y) + ", " + std::to_string(rotation.z) +
           R"(], "components": [{"type": "Camera", "near": 1, "far": 100, "fieldOfView": )" +
           std::to_string(kFieldOfView) + "}]}";
}
// Without a turn the camera looks along +z with +x on the right, so of two objects the one with
// the smaller z is nearer.
const std::string kFrontCamera = Camera({0, 0, -kCameraDistance});
const std::string kTopCamera = Camera({0, kCameraDistance, 0}, {90, 0, 0});  // screen up is +z

// Wraps the objects in a whole scene document. The comma goes before each object but the first, so
// an empty list still gives valid JSON.
std::string Scene(const std::vector<std::string>& objects) {
    std::string s = R"({"format": "hideseek-scene", "name": "Render", "objects": [)";
    for (size_t i = 0; i < objects.size(); ++i) s += (i ? ",\n" : "") + objects[i];
    return s + "]}";
}

// Gives each test its own GL context, materials, pass and world. A test loads a scene, draws it
// and samples the picture by metres through At, comparing with sky_ where nothing should be.
class ScenePassTest : public ::testing::Test {
protected:
    // The context has to exist before the pass is set up, and the materials must be in the table
    // before Init is handed it.
    void SetUp() override {
        gl_ = std::make_unique<test::OffscreenGL>(kWidth, kHeight);
        // The skip returns from SetUp, and GoogleTest then leaves the test body out, so no body
        // meets a null pass_. TearDown still runs; resetting the empty pointer does nothing.
        if (!gl_->Available()) GTEST_SKIP() << "no off-screen GL: " << gl_->Error();
        materials_.Set("red", Unlit({1, 0, 0, 1}));
        materials_.Set("blue", Unlit({0, 0, 1, 1}));
        // Green on purpose: no other unlit material here is plain green, so a look that fell back
        // to the default can be told by its colour.
        materials_.Set("default", Unlit({0, 1, 0, 1}));
        // Half transparent, so each layer halves what is behind it and the expected blends can be
        // worked out by hand.
        materials_.Set("red glass", Unlit({1, 0, 0, 0.5f}));
        materials_.Set("blue glass", Unlit({0, 0, 1, 0.5f}));
        materials_.Set("vision", Unlit({1, 0.85f, 0.2f, 0.6f}));
        materials_.Set("white", Lit({0.9f, 0.9f, 0.9f, 1}));
        materials_.Set("lawn", Lit({0.4f, 0.8f, 0.3f, 1}));
        materials_.Set("roof", Lit({0.8f, 0.3f, 0.3f, 1}));
        // The one material with the last flag set, and see-through as well with an alpha of 0.7.
        materials_.Set("water", {{0.2f, 0.6f, 0.9f, 0.7f}, 0.9f, false, true});
        materials_.Set("shadow", Unlit({0, 0, 0, 0.6f}));
        pass_ = std::make_unique<engine::ScenePass>();
        std::string error;
        // A failure here is fatal, so the test body does not run with a pass that is not ready.
        ASSERT_TRUE(pass_->Init(materials_, error)) << error;
        // The tests measure the sky instead of writing its colour down, so a change of sky colour
        // does not break them. This must come before a scene is loaded.
        sky_ = Draw().At(kWidth / 2, kHeight / 2);  // an empty world: the sky only
    }
    void TearDown() override { pass_.reset(); }  // while the context is still current

    // Draws the world as it stands, without stepping it, so two calls in a row differ only by what
    // the test changed in between. The counters are cleared first: stats_ describes the latest
    // picture alone.
    engine::Image Draw() {
        stats_ = {};
        pass_->Draw(t_.world(), {kWidth, kHeight}, stats_);
        return gl_->Read();
    }
    // Runs one step after loading, so the picture shows a world that has been through an update.
    // Some tests call it twice to compare two scenes.
    void Load(const std::vector<std::string>& objects) {
        t_.LoadText(Scene(objects));
        t_.Step();
    }
    // Where a point of the plane through the origin facing the camera lands.
    static Color At(const engine::Image& image, float right, float up) {
        // Column 32 is the middle: 0.6 m right gives 32 + 9.6, column 41.
        const int x = static_cast<int>(std::floor(kWidth / 2.0f + right * kPixelsPerMetre));
        // Rows count from the top, so up is subtracted: 0.9 m up gives 48 - 14.4, row 33.
        const int y = static_cast<int>(std::floor(kHeight / 2.0f - up * kPixelsPerMetre));
        // A point beyond the picture reads the nearest edge pixel instead. 2.5 m right would be
        // column 72 and becomes 63, which shows what lies just under 2 m right.
        return image.At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
    }

    // Declared before the pass, so it is destroyed after it even if the order in TearDown changes.
    std::unique_ptr<test::OffscreenGL> gl_;
    test::TestWorld t_;
    engine::MaterialTable materials_;
    std::unique_ptr<engine::ScenePass> pass_;
    engine::RenderStats stats_;
    Color sky_;
};

// Pastes the two texts into the JSON as they are. The look text follows a comma, so it must hold
// at least one field and no comma at its end; the extra text goes among the object's own fields
// and must begin with a comma.
std::string LookObject(const std::string& name, Vec3 at, const std::string& look, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
           std::to_string(at.z) + "]" + extra + R"(, "components": [{"type": "Look", )" + look + "}]}";
}

// ---- the sky and the camera ----

TEST_F(ScenePassTest, WithoutACameraOnlyTheSkyIsDrawn) {
    // Far bigger than the 4 by 6 m that the test cameras show, so a view made up in place of the
    // missing camera could hardly miss it.
    Load({LookObject("Box", {0, 0, 0}, R"("material": "red", "size": [40, 40, 40])")});
    const engine::Image image = Draw();
    // The sky is not counted as a draw call, so the counts in the other tests are of looks alone.
    EXPECT_EQ(stats_.drawCalls, 0);
    for (auto [x, y] : {std::pair{0, 0}, {kWidth / 2, kHeight / 2}, {kWidth - 1, kHeight - 1}})
        EXPECT_TRUE(Near(image.At(x, y), sky_)) << Text(image.At(x, y));
    // A picture left black or grey would have equal red and blue and would pass the comparisons
    // above.
    EXPECT_GT(sky_.b, sky_.r) << "a sky colour";
}

TEST_F(ScenePassTest, ALookInFrontShowsAtTheCentreWithSkyAround) {
    Load({kFrontCamera, LookObject("Box", {0, 0, 0}, R"("material": "red")")});
    const engine::Image image = Draw();
    EXPECT_TRUE(Near(At(image, 0, 0), {1, 0, 0, 1})) << Text(At(image, 0, 0));
    // The four corners lie about 2 m to the side and 3 m up or down, well beyond a box of the
    // default size.
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
        EXPECT_TRUE(Near(image.At(x, y), sky_)) << Text(image.At(x, y));
    EXPECT_EQ(stats_.drawCalls, 1);
    // Six faces of two triangles; the faces turned away from the camera are counted too.
    EXPECT_EQ(stats_.triangles, 12);
}

// The camera looks along its object's forward, with its right on the right of the picture.
TEST_F(ScenePassTest, TheCameraLooksAlongItsForwardWithItsRightOnTheRight) {
    // Turned to face +x: its right is -z.
    Load({Camera({-kCameraDistance, 0, 0}, {0, 90, 0}), LookObject("Right", {0, 0, -1.5f}, R"("material": "red")"),
          LookObject("Up", {0, 1.5f, 0}, R"("material": "blue")")});
    const engine::Image image = Draw();
    EXPECT_TRUE(Near(At(image, 1.5f, 0), {1, 0, 0, 1})) << Text(At(image, 1.5f, 0));
    // In a mirrored picture the red box would land here, and in one turned upside down the blue
    // box would land at the lower sample.
    EXPECT_TRUE(Near(At(image, -1.5f, 0), sky_));
    EXPECT_TRUE(Near(At(image, 0, 1.5f), {0, 0, 1, 1})) << Text(At(image, 0, 1.5f));
    EXPECT_TRUE(Near(At(image, 0, -1.5f), sky_));
}

// ---- shapes, their size, centre and turn ----

struct ShapeCase {
    // Also becomes the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::string look;    // the Look's fields besides the material
    // Begins with its own comma, as LookObject pastes it behind the position.
    std::string object;  // extra fields of the object
    std::vector<std::pair<float, float>> inside, outside;  // metres right and up of the origin
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of ShapeCase.
// Failures then show the row's name instead of raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// ScenePassTest is a plain fixture without a parameter, so the parameter interface is mixed in
// beside it. SetUp runs anew for each row.
class ShapeSilhouettes : public ScenePassTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeSilhouettes, CoverWhatTheirSizeSays) {
    const ShapeCase& c = GetParam();
    Load({kFrontCamera, LookObject("Shape", {0, 0, 0}, R"("material": "red", )" + c.look, c.object)});
    const engine::Image image = Draw();
    // The wider tolerance leaves room for a sample near a silhouette; red and sky still lie far
    // apart.
    for (auto [right, up] : c.inside)
        EXPECT_TRUE(Near(At(image, right, up), {1, 0, 0, 1}, 0.1f)) << "inside at " << right << ", " << up;
    for (auto [right, up] : c.outside)
        EXPECT_TRUE(Near(At(image, right, up), sky_, 0.1f)) << "outside at " << right << ", " << up;
}

// Samples sit a little inside and outside each outline. The sphere's (0.28, 0.28) is 0.40 m from
// the centre, within its radius of 0.5, while (0.4, 0.4) is 0.57 m away yet inside the enclosing
// box. The cone is 0.475 m wide to each side at 0.9 m down but only 0.125 m at 0.5 m up, so 0.4 is
// covered below and free above. The bar in ObjectPlacement is 0.5 * 4 = 2 m long and then turned
// upright.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeSilhouettes,
    ::testing::Values(
        ShapeCase{"Box", R"("shape": "Box", "size": [1.4, 0.6, 1])", "", {{0.6f, 0.2f}, {-0.6f, -0.2f}}, {{0.85f, 0}, {0, 0.45f}}},
        ShapeCase{"Sphere", R"("shape": "Sphere", "size": [1, 1, 1])", "", {{0.4f, 0}, {0, -0.4f}, {0.28f, 0.28f}}, {{0.4f, 0.4f}, {0.65f, 0}}},
        ShapeCase{"Ellipsoid", R"("shape": "Sphere", "size": [2, 1, 1])", "", {{0.9f, 0}, {0, 0.4f}}, {{0, 0.65f}, {1.15f, 0}}},
        // Round caps: the corner of the enclosing box is outside.
        ShapeCase{"Capsule", R"("shape": "Capsule", "size": [0.6, 2, 0.6])", "", {{0, 0.9f}, {0.25f, 0}, {0, -0.9f}},
                  {{0, 1.15f}, {0.4f, 0}, {0.26f, 0.95f}}},
        ShapeCase{"Cylinder", R"("shape": "Cylinder", "size": [1, 2, 1])", "", {{0.35f, 0.9f}, {-0.35f, -0.9f}}, {{0.6f, 0}, {0, 1.15f}}},
        ShapeCase{"Cone", R"("shape": "Cone", "size": [1, 2, 1])", "", {{0.4f, -0.9f}, {0, 0.6f}}, {{0.4f, 0.5f}, {0, 1.15f}}},
        // A plane faces up; turned to face the camera it is a square.
        ShapeCase{"Plane", R"("shape": "Plane", "size": [2, 1, 2], "rotation": [-90, 0, 0])", "", {{0.9f, 0.9f}, {-0.9f, -0.9f}},
                  {{1.15f, 0}, {0, -1.15f}}},
        // The centre offset is in the object's space; the turn is the shape's own.
        ShapeCase{"CentreAndTurn", R"("shape": "Box", "size": [2, 0.4, 0.4], "center": [0.6, 0, 0], "rotation": [0, 0, 90])", "",
                  {{0.6f, 0.9f}, {0.6f, -0.9f}}, {{0, 0}, {0.6f, 1.15f}, {1.5f, 0}}},
        // The object's own place, turn and scale carry the shape.
        ShapeCase{"ObjectPlacement", R"("shape": "Box", "size": [0.5, 0.5, 0.5])", R"(, "scale": [4, 1, 1], "rotation": [0, 0, 90])",
                  {{0, 0.9f}, {0, -0.9f}}, {{0.4f, 0}, {0, 1.15f}}}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- depth and light ----

class DepthOrder : public ScenePassTest, public ::testing::WithParamInterface<bool> {};

// Both orders are needed: drawing in scene order without a depth test would pass with the near box
// last and fail with it first.
TEST_P(DepthOrder, TheNearerShapeHidesTheFartherOneWhicheverComesFirst) {
    const std::string nearBox = LookObject("Near", {0, 0, -1}, R"("material": "blue")");
    const std::string farBox = LookObject("Far", {0, 0, 1}, R"("material": "red", "size": [2, 2, 1])");
    Load(GetParam() ? std::vector{kFrontCamera, nearBox, farBox} : std::vector{kFrontCamera, farBox, nearBox});
    const engine::Image image = Draw();
    EXPECT_TRUE(Near(At(image, 0, 0), {0, 0, 1, 1})) << Text(At(image, 0, 0));
    // Seen in perspective the near box reaches about 0.53 m from the middle and the far one about
    // 0.98 m, so 0.8 m lies on the far one alone.
    EXPECT_TRUE(Near(At(image, 0.8f, 0), {1, 0, 0, 1})) << "the far one shows around the near one";
}

INSTANTIATE_TEST_SUITE_P(SceneOrder, DepthOrder, ::testing::Bool());

// Seen from above, the lit top of a box is bright; seen from below, its
// bottom gets only the light bounced off the ground.
TEST_F(ScenePassTest, FacesTowardTheSunAreBrighterThanFacesAwayFromIt) {
    Load({kTopCamera, LookObject("Box", {0, 0, 0}, R"("material": "white", "size": [2, 2, 2])")});
    const Color top = At(Draw(), 0, 0);
    // The same box and material from 30 m below, looking up, so the difference in brightness comes
    // from the light.
    Load({Camera({0, -kCameraDistance, 0}, {-90, 0, 0}), LookObject("Box", {0, 0, 0}, R"("material": "white", "size": [2, 2, 2])")});
    const Color bottom = At(Draw(), 0, 0);
    // The white material has a luma of 0.9, so the top must keep most of it.
    EXPECT_GT(Luma(top), 0.75f) << Text(top);
    EXPECT_LT(Luma(bottom), Luma(top) - 0.25f) << Text(bottom);
    EXPECT_GT(Luma(bottom), 0.1f) << "the ambient light reaches faces the sun does not";
}

// ---- see-through shapes ----

TEST_F(ScenePassTest, SeeThroughShapesBlendOverWhatIsBehindThem) {
    // The water comes first in the scene; it is drawn after the floor anyway.
    Load({kFrontCamera, LookObject("Water", {0, 0, -1}, R"("material": "blue glass", "size": [2, 2, 0.1])"),
          LookObject("Floor", {0, 0, 1}, R"("material": "red", "size": [1, 1, 1])")});
    const engine::Image image = Draw();
    const Color overFloor = At(image, 0, 0);
    // Half blue over half of the red. Were the back face of the glass blended as well, the result
    // would be (0.25, 0, 0.75), which the tolerance does not let through.
    EXPECT_TRUE(Near(overFloor, {0.5f, 0, 0.5f, 1}, 0.06f)) << Text(overFloor);
    // The floor ends about 0.5 m from the middle and the glass about 1 m, so here the glass has
    // sky behind it.
    const Color overSky = At(image, 0.8f, 0.8f);
    EXPECT_TRUE(Near(overSky, {sky_.r * 0.5f, sky_.g * 0.5f, sky_.b * 0.5f + 0.5f, 1}, 0.06f)) << Text(overSky);
}

// Depth testing alone cannot settle this, since both layers must show. The order of blending is
// told by which colour weighs more.
TEST_F(ScenePassTest, SeeThroughShapesBlendFarToNear) {
    // The nearer one first in the scene: drawn in that order the far one would end on top.
    Load({kFrontCamera, LookObject("NearGlass", {0, 0, -1}, R"("material": "blue glass", "size": [2, 2, 0.1])"),
          LookObject("FarGlass", {0, 0, 1}, R"("material": "red glass", "size": [2, 2, 0.1])")});
    const Color c = At(Draw(), 0, 0);
    // Each layer halves what is below: red keeps 0.5 * 0.5 = 0.25 and blue 0.5. In the wrong order
    // red and blue would swap these shares, far outside the tolerance.
    const Color expected{0.25f + 0.25f * sky_.r, 0.25f * sky_.g, 0.5f + 0.25f * sky_.b, 1};  // blue over (red over sky)
    EXPECT_TRUE(Near(c, expected, 0.06f)) << Text(c) << " expected " << Text(expected);
}

TEST_F(ScenePassTest, WaterRipplesAsGameTimeGoesOn) {
    Load({kTopCamera, LookObject("Pool", {0, 0, 0}, R"("shape": "Plane", "material": "water", "size": [5, 1, 5])")});
    const engine::Image before = Draw();
    // Draw does not advance time, so this step is what can make the two pictures differ.
    t_.StepSeconds(0.7);
    const engine::Image after = Draw();
    // The greatest change of a channel over the twelve points. A ripple may leave some points as
    // they were, so one clear change is enough.
    float most = 0;
    for (float right : {-1.5f, -0.5f, 0.5f, 1.5f})
        for (float up : {-1.5f, 0.0f, 1.5f}) {
            const Color a = At(before, right, up), b = At(after, right, up);
            // Water lets 30 % of the sky through and is blue itself, so its colour may come close
            // to the sky's; hence the small tolerance.
            EXPECT_FALSE(Near(a, sky_, 0.02f)) << "the water covers " << right << ", " << up;
            most = std::max({most, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    EXPECT_GT(most, 0.03f) << "the ripple moved the light on the water";
}

// ---- blob shadows ----

// The character stands 3 m up; half the ground is under a roof that has no
// collider. A shadow on the ground shows only beside the roof; one at the
// character's own height would darken the roof too.
TEST_F(ScenePassTest, ABlobShadowLiesOnTheGroundBelowItsLook) {
    // The ground is 1 m thick and centred at -0.5, which puts its top at height 0. The roof covers
    // x from -5 to 0 at 1.5 m, between the hero and the ground. The hero's capsule starts at its
    // feet, 3 m up.
    Load({kTopCamera,
          R"({"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "components": [
                {"type": "BoxCollider", "size": [20, 1, 20]},
                {"type": "Look", "material": "lawn", "size": [20, 1, 20]}]})",
          LookObject("Roof", {-2.5f, 1.5f, 0}, R"("material": "roof", "size": [5, 0.1, 10])"),
          R"({"name": "Hero", "layer": "Character", "position": [0, 3, 0], "components": [
                {"type": "CapsuleCollider", "radius": 0.3, "height": 1.6, "center": [0, 0.8, 0]},
                {"type": "Look", "shape": "Sphere", "material": "red", "size": [0.2, 0.2, 0.2], "shadowRadius": 1.5}]})"});
    const engine::Image image = Draw();
    // The first point is 0.6 m from the hero, inside the shadow's radius of 1.5 but clear of the
    // small sphere. The second is clamped to the right edge, near 2 m, and with 1.5 m up still
    // lies about 2.5 m away, outside the shadow.
    const Color shaded = At(image, 0.6f, 0), lawn = At(image, 2.5f, 1.5f);
    EXPECT_LT(Luma(shaded), Luma(lawn) - 0.1f) << Text(shaded) << " against " << Text(lawn);
    // The near point is where a shadow at the hero's height would fall; the far one is clamped to
    // the left edge, outside that radius. The roof is flat and evenly lit, so the two must agree
    // closely.
    const Color roofNear = At(image, -0.6f, 0), roofFar = At(image, -3, 1.5f);
    EXPECT_TRUE(Near(roofNear, roofFar, 0.02f)) << Text(roofNear) << " against " << Text(roofFar);
    EXPECT_TRUE(Near(At(image, 0, 0), {1, 0, 0, 1})) << "the look itself is drawn too";
}

// ---- vision cones: run-time meshes ----

class VisionMesh : public ScenePassTest, public ::testing::WithParamInterface<bool> {};

// The parameter picks the winding of the triangle. Both must show, so the pass may not drop faces
// by the side they turn to the camera.
TEST_P(VisionMesh, ShowsInTheObjectsSpaceFromEitherSideAndFollowsItsChanges) {
    Load({kFrontCamera, R"({"name": "Vision", "position": [0, 1, 0], "components": [
            {"type": "MeshHolder"}, {"type": "Look", "shape": "Mesh", "material": "vision"}]})"});
    auto mesh = std::make_shared<engine::Mesh>("View Mesh");
    // The test keeps its own pointer to the mesh and later changes the mesh through it, without
    // calling SetMesh again.
    t_.Find("Vision").GetComponent<engine::MeshHolder>()->SetMesh(mesh);
    const bool clockwise = GetParam();
    // Replaces the mesh's content with one triangle that opens to the left for -1 and to the right
    // for 1.
    const auto fan = [&](float side) {
        mesh->Clear();
        mesh->SetVertices({{0, 0, 0}, {side * 2, -1.5f, 0}, {side * 2, 1.5f, 0}});
        // Mirroring the triangle would also reverse its winding. Swapping the last two indices
        // with the side keeps the winding the same for one parameter, whichever way the fan opens.
        mesh->SetTriangles(clockwise == (side > 0) ? std::vector{0, 1, 2} : std::vector{0, 2, 1});
        mesh->RecalculateNormals();
    };
    fan(-1);
    engine::Image image = Draw();
    EXPECT_FALSE(Near(At(image, -1.5f, 1), sky_)) << "the fan is drawn, 1 m up with its object";
    EXPECT_TRUE(Near(At(image, -1.5f, -1.5f), sky_)) << "but no lower";
    EXPECT_TRUE(Near(At(image, 1.5f, 1), sky_));
    // The same mesh object is refilled, so a pass that kept the first upload would still show the
    // old fan.
    fan(1);
    image = Draw();
    EXPECT_TRUE(Near(At(image, -1.5f, 1), sky_)) << "the old fan is gone";
    EXPECT_FALSE(Near(At(image, 1.5f, 1), sky_)) << "the new one is drawn";
    mesh->Clear();
    image = Draw();
    EXPECT_TRUE(Near(At(image, 1.5f, 1), sky_)) << "an empty mesh draws nothing";
}

INSTANTIATE_TEST_SUITE_P(Windings, VisionMesh, ::testing::Bool());

// ---- what is not drawn ----

struct HiddenCase {
    const char* name;
    std::string objects;  // a red box at the origin, shown or not
    bool drawn;
};

void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }

class HiddenLooks : public ScenePassTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenLooks, AreNotDrawn) {
    Load({kFrontCamera, GetParam().objects});
    const engine::Image image = Draw();
    // For a hidden look this only asks that the pixel is not red.
    EXPECT_EQ(Near(At(image, 0, 0), {1, 0, 0, 1}), GetParam().drawn) << Text(At(image, 0, 0));
    // Catches a look that leaves no mark on the picture but is still sent to be drawn, as a fully
    // transparent one could be.
    EXPECT_EQ(stats_.drawCalls, GetParam().drawn ? 1 : 0);
}

// The first row is the control: a look on a child object does show, so its absence under an
// inactive parent is due to the parent and not to the nesting.
INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenLooks,
    ::testing::Values(
        HiddenCase{"Shown", R"({"name": "Box", "children": [{"name": "Inner", "components": [{"type": "Look", "material": "red"}]}]})", true},
        HiddenCase{"InactiveObject", R"({"name": "Box", "active": false, "components": [{"type": "Look", "material": "red"}]})", false},
        HiddenCase{"InactiveParent", R"({"name": "Box", "active": false, "children": [{"name": "Inner", "components": [{"type": "Look", "material": "red"}]}]})", false},
        HiddenCase{"NotVisible", R"({"name": "Box", "components": [{"type": "Look", "material": "red", "visible": false}]})", false},
        HiddenCase{"Disabled", R"({"name": "Box", "components": [{"type": "Look", "material": "red", "enabled": false}]})", false},
        HiddenCase{"SeeThroughToNothing", R"({"name": "Box", "components": [{"type": "Look", "material": "red", "tint": [1, 1, 1, 0]}]})", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ScenePassTest, SetVisibleHidesAndShowsALookBetweenFrames) {
    Load({kFrontCamera, LookObject("Box", {0, 0, 0}, R"("material": "red")")});
    engine::Look* look = t_.Find("Box").GetComponent<engine::Look>();
    // No step follows the change, so it has to take effect at the next draw.
    look->SetVisible(false);
    EXPECT_TRUE(Near(At(Draw(), 0, 0), sky_));
    look->SetVisible(true);
    // (1, 0, 0) times (0, 0, 1) is black; a tint that replaced the colour would give blue.
    look->SetTint({0, 0, 1, 1});  // red times blue: black
    EXPECT_TRUE(Near(At(Draw(), 0, 0), {0, 0, 0, 1})) << "the tint multiplies the material's colour";
}

// ---- materials ----

TEST_F(ScenePassTest, UnknownMaterialsDrawInTheDefaultAndWarnOncePerName) {
    // Opened before the scene is loaded, so warnings given while loading would be counted as well.
    engine::LogCapture logs;
    Load({kFrontCamera, LookObject("A", {0, 0, 0}, R"("material": "leafs")"),
          LookObject("B", {1.5f, 0, 0}, R"("material": "leafs")"), LookObject("C", {-1.5f, 0, 0}, R"("material": "barck")")});
    engine::Image image;
    // Three frames and two looks that share 'leafs': a warning per frame would count three, one
    // per look two.
    for (int frame = 0; frame < 3; ++frame) image = Draw();
    EXPECT_TRUE(Near(At(image, 0, 0), {0, 1, 0, 1})) << "the default material is green here";
    int leafs = 0, barck = 0;
    for (const engine::LogLine& line : logs.Lines()) {
        if (line.text.find("no material 'leafs'") != std::string::npos) ++leafs;
        if (line.text.find("no material 'barck'") != std::string::npos) ++barck;
        // The level is checked on each such line, whatever name it gives.
        if (line.text.find("no material") != std::string::npos) {
            EXPECT_EQ(line.level, engine::LogLevel::Warning);
        }
    }
    EXPECT_EQ(leafs, 1);
    EXPECT_EQ(barck, 1);
}

// ---- cost ----

TEST_F(ScenePassTest, ShapesOfOneKindAndShaderGoInOneDraw) {
    // Boxes A, B and C differ in colour, and C is lit while the others are not; neither may split
    // a draw. F is a box too, but see-through, so it needs a draw of its own.
    Load({kFrontCamera, LookObject("A", {-1.5f, 0, 0}, R"("material": "red")"), LookObject("B", {0, 0, 0}, R"("material": "blue")"),
          LookObject("C", {1.5f, 0, 0}, R"("material": "white")"),
          LookObject("D", {0, 1.5f, 0}, R"("shape": "Plane", "material": "red", "rotation": [-90, 0, 0])"),
          LookObject("E", {0, -1.5f, 0}, R"("shape": "Plane", "material": "blue", "rotation": [-90, 0, 0])"),
          LookObject("F", {0, 0, -2}, R"("material": "blue glass")")});
    Draw();
    EXPECT_EQ(stats_.drawCalls, 3) << "the solid boxes, the solid planes, the see-through box";
    // Three solid boxes of 12, two planes of 2 and the glass box of 12: 52 triangles.
    EXPECT_EQ(stats_.triangles, 3 * 12 + 2 * 2 + 12);
}

TEST_F(ScenePassTest, ShapesOutOfThePictureCostNoDrawButTheEdgesOfBigOnesShow) {
    // The first lies 10 m behind the camera and the second 8 m right, where the picture ends at 2.
    // The sphere is 2 * 2 = 4 m across, so its lowest point is about 6 m up, above the edge at 3.
    Load({kFrontCamera, LookObject("Behind", {0, 0, -40}, R"("material": "red")"),
          LookObject("FarRight", {8, 0, 0}, R"("material": "red")"),
          LookObject("Above", {0, 8, 0}, R"("shape": "Sphere", "material": "red", "size": [2, 2, 2])", R"(, "scale": [2, 2, 2])")});
    Draw();
    EXPECT_EQ(stats_.drawCalls, 0);
    EXPECT_EQ(stats_.triangles, 0);
    // Centred well off to the right, reaching into the picture by its own scale.
    Load({kFrontCamera, LookObject("Long", {6, 0, 0}, R"("material": "red", "size": [1, 1, 1])", R"(, "scale": [11, 1, 1])")});
    const engine::Image image = Draw();
    // The box is 11 m long around x = 6 and so starts at 0.5 m. Judged by its centre, or by its
    // size of 1 m without the object's scale, it would be left out.
    EXPECT_TRUE(Near(At(image, 1, 0), {1, 0, 0, 1})) << Text(At(image, 1, 0));
    EXPECT_TRUE(Near(At(image, 0, 0), sky_));
}

// ---- the shipped level ----

TEST(ScenePassShipped, TheFirstLevelDrawsWithItsCameraAndMaterials) {
    test::OffscreenGL gl(108, 192);
    if (!gl.Available()) GTEST_SKIP() << "no off-screen GL: " << gl.Error();
    engine::MaterialTable materials;
    std::string error;
    ASSERT_TRUE(engine::LoadMaterials(engine::Content(test::ShippedContentRoot()), materials, error)) << error;
    // Opened before the level is loaded and drawn, as the check at the end covers both.
    engine::LogCapture logs;
    test::TestWorld t(test::ShippedContentRoot());
    t.world().AddSystem<engine::RenderSystem>(t.world());  // a drawn world: the characters get their looks
    t.LoadLevel(0);
    t.Step(3);
    engine::RenderStats stats;
    {
        // Lives in a block of its own, so it is gone while the context gl is still there.
        engine::ScenePass pass;
        ASSERT_TRUE(pass.Init(materials, error)) << error;
        pass.Draw(t.world(), {108, 192}, stats);
        const engine::Image image = gl.Read();
        int lawn = 0;
        // Looks at every fourth pixel both ways: 27 * 48 = 1296 samples.
        for (int y = 0; y < image.height; y += 4)
            for (int x = 0; x < image.width; x += 4) {
                const Color c = image.At(x, y);
                // Adds 1 where green leads both other channels by more than 0.1, which tells grass
                // from grey or white under varying light.
                lawn += c.g > c.r + 0.1f && c.g > c.b + 0.1f;
            }
        // More than a third of the samples, so at least 433.
        EXPECT_GT(lawn, (image.width / 4) * (image.height / 4) / 3) << "the lawn fills much of the picture";
    }
    // Loose lower bounds: they show that the level is really drawn without fixing its exact
    // content.
    EXPECT_GT(stats.drawCalls, 3);
    EXPECT_GT(stats.triangles, 1000);
    EXPECT_FALSE(logs.ContainsPart("no material")) << "every look names a material of content/materials.json";
}

}  // namespace
