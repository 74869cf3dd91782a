#include "tests/support/window_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <map>

namespace test {

VirtualDisplay::VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "no pipe";
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        // The write end stays open across exec, so Xvfb can be told its number and report back
        // through it.
        const std::string fd = std::to_string(fds[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // _exit skips the exit handlers and stream buffers copied from the test process, which
        // must not run a second time in the child.
        _exit(127);
    }
    // While the parent held its own write end, the read below would never see end of file if Xvfb
    // failed to start.
    close(fds[1]);
    // Xvfb writes its display number once it takes connections.
    std::string number;
    // Reads up to the newline, so "99" and a newline give the name ":99". If exec fails, the pipe
    // closes with nothing read and number stays empty.
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        error_ = "Xvfb did not start (is the xvfb package installed?)";
        return;
    }
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    // The check matters because kill with -1, the value when no fork took place, would signal
    // every process it may reach. waitpid then reaps the server.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

WindowGame::WindowGame(const VirtualDisplay& display, const std::string& args) {
    // No sound card in a test machine: SDL's silent audio driver, still through the mixer.
    // Leak checks stay with the unit tests: the GL driver keeps its caches to the end.
    // A game that never ends is stopped after five minutes, so that the test fails instead of hanging.
    // The software GL driver starts a rasterizer thread a core: with many games side by side on a
    // machine of many cores, two each are plenty and keep the machine within its threads.
    const std::string command = "DISPLAY=" + display.Name() +
                                " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 LP_NUM_THREADS=2 timeout 300 "
                                HIDESEEK_BINARY " " + args + " 2>&1";
    pipe_ = popen(command.c_str(), "r");
}

WindowGame::~WindowGame() { Finish(); }

bool WindowGame::NextLine(std::string& line) {
    if (!pipe_) return false;
    line.clear();
    for (int c = std::fgetc(pipe_); c != EOF; c = std::fgetc(pipe_)) {
        if (c == '\n') {
            lines_.push_back(line);
            return true;
        }
        line += static_cast<char>(c);
    }
    // Output that ends without a newline still counts as a last line. An empty line also returns
    // true, with line empty.
    if (!line.empty()) {
        lines_.push_back(line);
        return true;
    }
    return false;
}

// Drains the rest first, so the game cannot block on a full pipe while pclose waits for it. Later
// calls return the stored status, which lets the destructor call this again.
int WindowGame::Finish() {
    if (!pipe_) return status_;
    for (std::string line; NextLine(line);) {
    }
    const int raw = pclose(pipe_);
    pipe_ = nullptr;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return status_;
}

namespace {
nlohmann::json ParseLine(const std::string& line) {
    if (line.empty() || line[0] != '{') return nullptr;
    // Parses without exceptions: broken JSON gives a discarded value, which the callers' is_object
    // test turns away, as it does null.
    return nlohmann::json::parse(line, nullptr, false);
}
}  // namespace

nlohmann::json UILine(const std::vector<std::string>& lines, const std::string& name, int nth) {
    for (const std::string& line : lines) {
        nlohmann::json j = ParseLine(line);
        // nth counts down just on lines that match event and name, because && stops earlier for
        // the others. With nth 1 the first match is passed over and the second returned.
        if (j.is_object() && j.value("event", "") == "ui" && j.value("name", "") == name && nth-- == 0) return j;
    }
    return nullptr;
}

std::vector<nlohmann::json> EventLines(const std::vector<std::string>& lines, const std::string& event) {
    std::vector<nlohmann::json> found;
    for (const std::string& line : lines) {
        nlohmann::json j = ParseLine(line);
        if (j.is_object() && j.value("event", "") == event) found.push_back(std::move(j));
    }
    return found;
}

engine::Color PixelAtUI(const engine::Image& shot, float x, float y) {
    const int px = std::clamp(static_cast<int>(x), 0, shot.width - 1);
    // UI rows count from the bottom and image rows from the top. In an image 960 high, y = 0 is
    // row 959; y = 960 would be row -1 and is clamped to 0.
    const int py = std::clamp(shot.height - 1 - static_cast<int>(y), 0, shot.height - 1);
    return shot.At(px, py);
}

ColourPatch FindColour(const engine::Image& shot, engine::Color colour, float tolerance) {
    ColourPatch patch;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const engine::Color c = shot.At(x, y);
            if (std::abs(c.r - colour.r) > tolerance || std::abs(c.g - colour.g) > tolerance || std::abs(c.b - colour.b) > tolerance)
                continue;
            const float nx = 2.0f * (x + 0.5f) / shot.width - 1, ny = 1 - 2.0f * (y + 0.5f) / shot.height;
            const bool first = patch.pixels++ == 0;
            patch.left = first ? nx : std::min(patch.left, nx);
            patch.right = first ? nx : std::max(patch.right, nx);
            patch.bottom = first ? ny : std::min(patch.bottom, ny);
            patch.top = first ? ny : std::max(patch.top, ny);
        }
    return patch;
}

double ShareNotBackground(const engine::Image& shot) {
    if (shot.Empty()) return 0;
    std::map<uint32_t, int> counts;
    // Keeps the top four bits of red, green and blue, so slight shading falls together: 0x31 and
    // 0x3E both count as 3. Alpha is ignored.
    auto key = [&](size_t i) {
        return (uint32_t(shot.pixels[i]) >> 4) << 8 | (uint32_t(shot.pixels[i + 1]) >> 4) << 4 | (shot.pixels[i + 2] >> 4);
    };
    for (size_t i = 0; i < shot.pixels.size(); i += 4) ++counts[key(i)];
    int most = 0;
    for (const auto& [k, n] : counts) most = std::max(most, n);
    const double total = static_cast<double>(shot.width) * shot.height;
    // If the commonest colour covers three quarters of the picture, the result is 0.25.
    return 1.0 - most / total;
}

}  // namespace test
