// hideseek: the game, its headless host and its tools.

#include <cstdio>
#include <string>

#include "app/commands.h"

int main(int argc, char** argv) {
    app::Args args(argc, argv);
    try {
        return app::RunCommandLine(args);
    } catch (const app::UsageError& e) {
        std::fprintf(stderr, "hideseek: %s\n(hideseek --help lists the commands)\n", e.message.c_str());
        return 2;
    }
}
