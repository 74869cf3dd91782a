#include <cstdio>

#include "app/commands.h"

namespace app {

void PrintUsage() {
    std::puts(R"(hideseek: a hide-and-seek game.

  hideseek
      Start the game. (The window is not built yet: this plays the first level
      headless for 10 seconds and prints what happened.)

  hideseek --headless [--level N | --scene FILE] [options]
      Run the game without a window, at a fixed frame time.
        --level N          build index of the level (default 0)
        --scene FILE       a scene file instead of a level of the build
        --mode hider|seeker
                           let the autopilot play whole matches in this role,
                           to the end-of-match screen, loading the level anew
                           for each
        --matches N        how many matches to play with --mode (default 1)
        --seed N           random seed (default: from the clock; the trace shows it)
        --frames N         run N frames, or
        --seconds S        run S seconds of game time (default 10; with --mode
                           the matches decide, and this is not needed)
        --frame-time S     seconds per frame (default 1/60)
        --trace            print one JSON object a line for every event
        --quiet            no log lines on stderr
      The last line of output is a JSON summary (with --mode: the result of
      every match). Exit status 2 on bad arguments or a scene that cannot be
      loaded; 3 when the matches did not end in the time they are given.

  hideseek prefs dump | get KEY | set KEY VALUE | reset
      Look at and edit the saved data. dump prints one JSON object of every key.

  hideseek asset validate FILE [--type NAME]
      Run a data asset's edit checks, as the editor does, and write it back
      (default type: EventDataAsset).
  hideseek asset new MENU_PATH [DIR]
      Create a new data asset of the kind the asset menu names, e.g.
      hideseek asset new "Firebase Data/Event Data" content/assets

  Options for every command:
        --prefs PATH       saved data file (default: $XDG_DATA_HOME/hideseek/prefs.sqlite)
        --content DIR      content folder (default: the one beside the build)
  hideseek --help          this text)");
}

}  // namespace app
