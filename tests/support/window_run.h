#pragma once
// Runs the game's window on a private X server (Xvfb with Mesa's software GL),
// for the window tests: a display of its own per test, the game started with a
// script, its output lines read as they come.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/image.h"
#include <nlohmann/json.hpp>

namespace test {

// An Xvfb server on a free display number, stopped with the object.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Ready() const { return !name_.empty(); }
    const std::string& Name() const { return name_; }  // ":N"
    const std::string& Error() const { return error_; }

private:
    int pid_ = -1;
    std::string name_;
    std::string error_;
};

// The game running in a window on a display, its stdout read line by line.
class WindowGame {
public:
    // `args` go after the binary; the process gets DISPLAY and no sound card.
    WindowGame(const VirtualDisplay& display, const std::string& args);
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    // The next line of output, or false at its end.
    bool NextLine(std::string& line);
    // Reads to the end and returns the exit status.
    int Finish();
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::FILE* pipe_ = nullptr;
    std::vector<std::string> lines_;
    int status_ = -1;
};

// The nth "ui" line a script's `print NAME` gave for NAME; null if none.
nlohmann::json UILine(const std::vector<std::string>& lines, const std::string& name, int nth = 0);
// Every line of the event type ("screenshot", "button", "summary"...).
std::vector<nlohmann::json> EventLines(const std::vector<std::string>& lines, const std::string& event);

// A pixel of a screenshot at UI coordinates (pixels from the bottom left).
engine::Color PixelAtUI(const engine::Image& shot, float x, float y);

// The pixels of one colour (each channel within `tolerance`, 0 to 1 scale):
// how many, and the box round them in the picture's normalised coordinates
// (-1 left or bottom, 1 right or top).
struct ColourPatch {
    int pixels = 0;
    float left = 0, right = 0, bottom = 0, top = 0;
};
ColourPatch FindColour(const engine::Image& shot, engine::Color colour, float tolerance);

// How far the picture is from one flat colour: the share of pixels that differ
// clearly from the most common one. A black or empty frame gives 0.
double ShareNotBackground(const engine::Image& shot);

}  // namespace test
