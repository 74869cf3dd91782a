// JSON nested too deep for the parser to build safely: a value nested some
// thousands of levels deep, followed by one more key, overflowed the stack while
// the object was built (8,000 levels on a 1 MB stack). Every reader of JSON files
// refuses such text with the place and the reason, before anything is built.

#include <pthread.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "engine/ads/ad_settings.h"
#include "engine/io/json_node.h"
#include "engine/io/record_json.h"
#include "engine/render/materials.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;

// {"a":[[[ ... ]]],"b":1}: the nested value is copied when "b" joins its object.
std::string DeepText(int depth) {
    return "{\"a\":" + std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']') +
           ",\"b\":1}";
}

// Runs `body` on a thread with a stack of `bytes`, as a phone's worker thread has.
void RunOnStack(size_t bytes, const std::function<void()>& body) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t thread;
    std::function<void()> task = body;  // lives until the thread is joined
    const int rc = pthread_create(
        &thread, &attr,
        [](void* p) -> void* {
            (*static_cast<std::function<void()>*>(p))();
            return nullptr;
        },
        &task);
    pthread_attr_destroy(&attr);
    ASSERT_EQ(rc, 0);
    pthread_join(thread, nullptr);
}

struct Sample {
    int x = 0;
    static void DescribeFields(engine::RecordFields<Sample>& f) { f.Add("x", &Sample::x); }
};

struct Reader {
    const char* what;
    const char* file;  // the content file the text goes into, or nullptr for text read directly
    // Reads the content folder (or `text`) and returns the error it gives.
    std::function<std::string(const engine::Content& content, const std::string& text)> read;
};

void PrintTo(const Reader& r, std::ostream* os) { *os << r.what; }

class DeepJson : public ::testing::TestWithParam<Reader> {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) / ("deep-json-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(root);
        fs::copy(test::FixtureContentRoot(), root, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_P(DeepJson, IsRefusedWithWhereAndWhyOnASmallStack) {
    const Reader& r = GetParam();
    const std::string text = DeepText(8000);
    if (r.file) std::ofstream(root / r.file, std::ios::binary | std::ios::trunc) << text;
    std::string error;
    RunOnStack(size_t{1} << 20, [&] { error = r.read(engine::Content(root.string()), text); });
    EXPECT_NE(error.find("line 1, column 261: JSON nests more than 256 levels deep"), std::string::npos) << error;
    if (r.file) {
        EXPECT_NE(error.find(r.file), std::string::npos) << "names the file: " << error;
    }
}

// A scene is read from a file of the fixture content folder, so that it can name templates and assets.
std::string SceneError(const engine::Content& content, const std::string& sceneText) {
    test::TestWorld t(content.Root());
    return t.LoadError(sceneText);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, DeepJson,
    ::testing::Values(
        Reader{"Text", nullptr,
               [](const engine::Content&, const std::string& text) {
                   engine::JsonDocument doc;
                   std::string error;
                   return doc.Parse(text, error) ? std::string() : error;
               }},
        Reader{"Record", nullptr,
               [](const engine::Content&, const std::string& text) {
                   Sample s;
                   std::string error;
                   return engine::ReadRecordJson(text, s, error) ? std::string() : error;
               }},
        Reader{"Scene", nullptr, [](const engine::Content& c, const std::string& text) { return SceneError(c, text); }},
        Reader{"Template", "templates/deep.json",
               [](const engine::Content& c, const std::string&) {
                   return SceneError(c, R"({"format": "hideseek-scene", "name": "S",
                                           "objects": [{"template": "templates/deep.json"}]})");
               }},
        Reader{"DataAsset", "assets/deep.json",
               [](const engine::Content& c, const std::string&) {
                   return SceneError(c, R"({"format": "hideseek-scene", "name": "S", "objects": [{"name": "Shop",
                                           "components": [{"type": "UIShopController",
                                                           "_shopDataAsset": {"asset": "assets/deep.json"}}]}]})");
               }},
        Reader{"ProjectSettings", "project.json",
               [](const engine::Content& c, const std::string&) {
                   engine::ProjectSettings settings;
                   std::string error;
                   return engine::LoadProjectSettings(c, settings, error) ? std::string() : error;
               }},
        Reader{"AdSettings", "ads.json",
               [](const engine::Content& c, const std::string&) {
                   engine::AdSettings settings;
                   std::string error;
                   return engine::LoadAdSettings(c, settings, error) ? std::string() : error;
               }},
        Reader{"Materials", "materials.json",
               [](const engine::Content& c, const std::string&) {
                   engine::MaterialTable table;
                   std::string error;
                   return engine::LoadMaterials(c, table, error) ? std::string() : error;
               }}),
    [](const auto& row) { return std::string(row.param.what); });

// The limit leaves room for every file a designer writes: a scene two hundred
// levels deep still reads, and the text nested just within the limit too.
TEST(DeepJsonLimit, TextWithinTheLimitReads) {
    engine::JsonDocument doc;
    std::string error;
    EXPECT_TRUE(doc.Parse("{\"a\":" + std::string(255, '[') + std::string(255, ']') + "}", error)) << error;
    EXPECT_FALSE(doc.Parse("{\"a\":" + std::string(256, '[') + std::string(256, ']') + "}", error));
    EXPECT_NE(error.find("line 1, column 261: JSON nests more than 256 levels deep"), std::string::npos) << error;
    // Inside a string, brackets are text.
    EXPECT_TRUE(doc.Parse("[\"" + std::string(5000, '[') + "\"]", error)) << error;
    EXPECT_EQ(doc.Root().At(0).AsString().size(), 5000u);
}

}  // namespace
