// Screenshots go out as PNG and the window tests read them back.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/png_file.h"

namespace {

TEST(PngFile, WhatIsWrittenReadsBackPixelForPixel) {
    // Width and height differ, so swapped axes would show in the size read back. The two pixels
    // set are opposite corners, which would give away a flipped or mirrored image.
    engine::Image image(3, 2);
    image.Set(0, 0, {1, 0, 0, 1});
    image.Set(2, 1, {0, 0.5f, 1, 0.25f});
    const std::string path = (std::filesystem::temp_directory_path() / "hideseek_png_test.png").string();
    std::string error;
    ASSERT_TRUE(engine::WritePng(path, image, error)) << error;
    engine::Image read;
    ASSERT_TRUE(engine::ReadPng(path, read, error)) << error;
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    // Compares the whole pixel array, so the four pixels that were never set must survive as well.
    EXPECT_EQ(read.pixels, image.pixels);
    std::filesystem::remove(path);
}

TEST(PngFile, FailuresNameTheFile) {
    std::string error;
    engine::Image image(1, 1);
    EXPECT_FALSE(engine::WritePng("/no/such/folder/shot.png", image, error));
    EXPECT_NE(error.find("/no/such/folder/shot.png"), std::string::npos) << error;
    engine::Image read;
    EXPECT_FALSE(engine::ReadPng("/no/such/file.png", read, error));
    EXPECT_NE(error.find("/no/such/file.png"), std::string::npos) << error;
    // Nothing is wrong with this path. The refusal comes from the image, which has no pixels.
    EXPECT_FALSE(engine::WritePng("/tmp/empty.png", engine::Image(), error));
}

}  // namespace
