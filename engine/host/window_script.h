#pragma once
// The actions a window script runs, one a line:
//
//   wait S                 let S seconds of game time pass
//   wait-for NAME [S]      until the UI object NAME is shown (at most S seconds, default 30)
//   wait-ready [S]         until the game says the scene is ready to play (at most S, default 30)
//   click NAME             a mouse click at the centre of the shown UI object NAME
//                          (a name, or the end of its path: "ShopItem 3/BuyButton")
//   press X Y              the mouse button goes down at X, Y: fractions of the window's
//   drag X Y               width and height from its top left corner (0.5 0.5 is the centre)
//   release X Y
//   key NAME               a key pressed and let go (escape, w, a, s, d, up, down, left, right, f11)
//   hold NAME S            a key held down for S seconds
//   autopilot MODE [N]     the autopilot plays N matches (default 1) as hider or seeker,
//                          to the end-of-match screen
//   close-ad [S]           wait for the shown ad's close button (at most S seconds,
//                          default 60) and click it
//   level N                load level N of the build (its build index), as the end
//                          screen's buttons load one
//   size W H               resize the window to W x H points, as a player dragging its corner
//   screenshot FILE        the next frame drawn, as a PNG
//   print NAME             one JSON line: whether NAME is shown, its text, whether it is usable
//   quit                   close the window (the end of the script does too)
//
// Blank lines and everything after '#' are ignored.

#include <string>
#include <vector>

namespace engine {

struct ScriptAction {
    enum class Kind { Wait, WaitFor, WaitReady, Click, Press, Drag, Release, Key, Hold, Autopilot, CloseAd, Level, Size, Screenshot, Print, Quit };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string name;  // object, key, mode or file
    float x = 0, y = 0;
    double seconds = 0;
    int count = 1;  // matches, a level's build index, or a width
    int height = 0;
};

// False and "FILE:LINE: why" for the first line it cannot read.
bool ParseWindowScript(const std::string& text, const std::string& fileName, std::vector<ScriptAction>& actions,
                       std::string& error);

// The SDL key code of a key name the scripts and the host know; 0 for others.
int KeyCodeByName(const std::string& name);

}  // namespace engine
