#include <cstdio>

#include "app/commands.h"

namespace app {

void PrintUsage() {
    std::puts(R"(hideseek: a hide-and-seek game.

  hideseek [window options]
      Start the game in a window, on the level last started. Mouse or touch
      for the screens and the joystick; WASD, the arrow keys or a gamepad's
      left stick move too; Escape opens the settings or goes back; F11 for
      full screen.
        --level N          start on this level of the build instead
        --script FILE      run the actions in FILE (one a line: wait S,
                           wait-for NAME [S], wait-ready [S], click NAME,
                           press X Y, drag X Y, release X Y, key NAME,
                           hold NAME S, autopilot hider|seeker [N],
                           close-ad [S], screenshot FILE, print NAME, quit),
                           then close
        --screenshot FILE  save a PNG once the first screen is ready, then close
        --size WxH         window size in points (default 540x960)
        --no-vsync         draw as fast as the machine can
        --fps N            at most N frames a second, for a display whose swap
                           does not wait for the screen (Xvfb, say)
        --frame-time S     seconds per frame (default: the clock's; 1/60 with
                           --script or --screenshot)
        --seed N, --ads BEHAVIOUR, --trace, --quiet as for --headless

  hideseek --headless [--level N | --scene FILE] [options]
      Run the game without a window, at a fixed frame time.
        --level N          build index of the level (default 0)
        --scene FILE       a scene file instead of a level of the build
        --mode hider|seeker
                           let the autopilot play whole matches in this role,
                           to the end-of-match screen, loading the level anew
                           for each
        --matches N        how many matches to play with --mode (default 1)
        --then replay|next|video|replay-catch
                           after each match, press this button of the end screen
                           (default: replay, and nothing after the last match);
                           replay-catch first watches "See how" where the end
                           screen offers it (the player caught, or hiders left
                           when the clock ran out), then replays
        --shop buy:ID | select:ID
                           before the first match, open the shop from the start
                           screen and buy or equip body ID (may be repeated)
        --settings sound | music | cones | joystick:V
                           before the first match, open the settings from the
                           start screen, switch sound, music or the cones'
                           colour-safe palette, or set the joystick size to V
                           (0 to 1), and go back (may be repeated; the settings
                           are saved)
        --seed N           random seed (default: from the clock; the trace shows it)
        --frames N         run N frames, or
        --seconds S        run S seconds of game time (default 10; with --mode
                           the matches decide, and this is not needed)
        --frame-time S     seconds per frame (default 1/60)
        --ads fill|no-fill|fail-load|fail-show|close-early
                           how the ad network stand-in behaves (default: as
                           content/ads.json says): ads load and play to the
                           end, find no ad, fail with a network error, fail
                           to show, or are closed before the reward
        --trace            print one JSON object a line for every event
        --quiet            no log lines on stderr
      The last line of output is a JSON summary (with --mode: the result of
      every match), with the number of error lines the run logged as "errors".
      Exit status 2 on bad arguments (a number out of its range among them) or a
      scene that cannot be loaded; 3 when the matches did not end in the time
      they are given; 4 when the run logged an error line (the first is named).

  hideseek prefs dump | get KEY | set KEY VALUE | reset
      Look at and edit the saved data. get and dump print what the game reads
      (one JSON object of every key for dump), with the game's warning for a
      damaged value, and make, move or write nothing. set refuses a value the
      game would read as damaged. Exit status 1 when there is no such value or
      saved data, when the file cannot be used, or when set refuses.

  hideseek level check FILE | --all
      Load a level headless and list every fault a player would meet, one a
      line with the object's path (docs/making-a-level.md). --all checks every
      level of the build. Exit status 0 when clean, 1 with faults, 2 when the
      file cannot be read.

  hideseek sim --matches N [options]
      Play matches with the autopilot and print what balancing needs: win rate,
      stars, match length, catches by touch and by sight, frees, matches the
      clock decided, matches that did not end.
        --level N|all      build index, or every level (default 0)
        --mode hider|seeker|both
                           the player's role (default both)
        --jobs N           worker threads (default: one a core); the numbers
                           do not depend on it
        --seed N           the run's seed; each match's own is made from it
                           (default 1)
        --json             one JSON document instead of the table
        --heatmap DIR      DIR/level-N.png: the map from above, blue where hiders
                           stood still, red where they were caught
      The matches' warnings and errors are told on stderr with the match that
      logged them. Exit status 1 when matches did not end, 4 when a match
      logged an error line (the first is named).

  hideseek soak --matches N [options]
      Play N matches headless, shared over the levels and roles, with the
      match's rules checked after every frame (the caught count, the two sides,
      roles and statuses, nothing used after it is destroyed) and memory
      watched. Stops at the first broken rule and says where. Exit status 1 on
      a broken rule, a match that does not end, or memory that grows; 4 when a
      match logged an error line (the first is named, as in sim).
        --level N|all      build index, or every level (default all)
        --mode hider|seeker|both
                           the player's role (default both)
        --seed N           the run's seed, as for sim (default 1)
        --jobs N           worker threads (default: one a core); 1 plays on
                           the main thread

  hideseek sound export DIR
      Write the game's sounds (click, caught, music) as .wav files, to listen to.

  hideseek asset validate FILE [--type NAME]
      Check a content file and say what is wrong with it, with its path: a
      picture (.png), a sound (.wav), a body (assets/bodies/), the sprite or
      sound table with every file it names, the shop catalogue with its body
      files; a data asset's edit checks run as the editor runs them, and the
      asset is written back. The kind is told by where the file lies in its
      content folder (else EventDataAsset); --type NAME says it.
  hideseek asset make [DIR]
      Write the generated pictures, sounds and bodies into the content folder
      (DIR, or the one beside the build), but the files listed in
      assets/handmade.txt (docs/making-content.md).
  hideseek asset new MENU_PATH [DIR]
      Create a new data asset of the kind the asset menu names, e.g.
      hideseek asset new "Firebase Data/Event Data" content/assets

  Options for every command:
        --prefs PATH       saved data file (default: $XDG_DATA_HOME/hideseek/prefs.sqlite)
        --content DIR      content folder (default: the one beside the build)
  hideseek --help          this text)");
}

}  // namespace app
