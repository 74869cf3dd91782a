// Screenshots go out as PNG and the window tests read them back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/render/png_file.h"

namespace {

// Writes a small image and reads it back. The unequal sides would expose swapped dimensions, and
// the marks in opposite corners a flipped picture. The comparison uses the pixels as the image
// stored them, so rounding inside Set does not matter.
TEST(PngFile, WhatIsWrittenReadsBackPixelForPixel) {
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
    EXPECT_EQ(read.pixels, image.pixels);
    std::filesystem::remove(path);
}

TEST(PngFile, FailuresNameTheFile) {
    std::string error;
    // A valid 1 by 1 image leaves the missing folder as the only reason for the failure.
    engine::Image image(1, 1);
    EXPECT_FALSE(engine::WritePng("/no/such/folder/shot.png", image, error));
    EXPECT_NE(error.find("/no/such/folder/shot.png"), std::string::npos) << error;
    engine::Image read;
    EXPECT_FALSE(engine::ReadPng("/no/such/file.png", read, error));
    EXPECT_NE(error.find("/no/such/file.png"), std::string::npos) << error;
    EXPECT_FALSE(engine::WritePng("/tmp/empty.png", engine::Image(), error));
}

// A picture an artist brings that the game cannot read says why, with the file.
TEST(PngFile, ABrokenPictureSaysWhy) {
    const std::string scratch = (std::filesystem::temp_directory_path() / "hideseek_png_").string() + std::to_string(::getpid());
    const std::string good = scratch + "_good.png";
    std::string error;
    ASSERT_TRUE(engine::WritePng(good, engine::Image(16, 16), error)) << error;
    std::ostringstream bytes;
    bytes << std::ifstream(good, std::ios::binary).rdbuf();
    const std::string png = bytes.str();
    std::string badCrc = png;
    // 8 bytes of signature, 4 of length, 4 of chunk type and 13 of IHDR data put the checksum at
    // offset 29. XOR with a nonzero value is certain to change that byte.
    badCrc[29] ^= 0x55;  // the header chunk's checksum
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"text", "a gear, drawn later", "not a PNG picture (it does not begin with the PNG signature)"},
        {"empty", "", "not a PNG picture"},
        {"cut short", png.substr(0, png.size() / 2), "a broken PNG: the file ends before the picture does"},
        {"bad checksum", badCrc, "a broken PNG: IHDR: CRC error"},
    };
    const std::string path = scratch + "_bad.png";
    for (const auto& c : cases) {
        // Truncating removes the previous case's bytes, and the temporary stream closes before
        // ReadPng opens the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        engine::Image read;
        EXPECT_FALSE(engine::ReadPng(path, read, error)) << c.name;
        // Searching backwards from position 0 can match only at the start, so the error must begin
        // with the path.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    std::filesystem::remove(path);
    std::filesystem::remove(good);
}

}  // namespace
