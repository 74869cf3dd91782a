// The game's sounds: the shipped files are there, of a sensible length and
// loudness, and the generator's tune loops without a gap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_clip.h"
#include "tools/art/game_sounds.h"
#include "tests/support/test_world.h"

namespace {

double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(count)) / 32767;
}

TEST(GameSoundsTest, TheShippedFilesHoldEveryClipOfSensibleLengthAndLoudness) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    };
    // The ticks are short enough to come once a second; the jingles are over well
    // before the end screen opens, four seconds after the end.
    for (const Case c : {Case{"click", 0.02, 0.15}, Case{"caught", 0.2, 1.0}, Case{"music", 8, 16},
                         Case{"countdown", 0.08, 0.4}, Case{"countdown_go", 0.2, 0.9}, Case{"last_seconds", 0.05, 0.3},
                         Case{"free", 0.2, 0.8}, Case{"win", 0.8, 2.5}, Case{"lose", 0.8, 2.5}}) {
        const auto clip = test::Sounds().Find(c.name);
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_GE(clip->Duration(), c.minSeconds) << c.name;
        EXPECT_LE(clip->Duration(), c.maxSeconds) << c.name;
        EXPECT_EQ(clip->Channels(), 1);
        const auto& s = clip->Samples();
        const int peak = std::abs(*std::max_element(s.begin(), s.end(), [](int16_t a, int16_t b) {
            return std::abs(a) < std::abs(b);
        }));
        EXPECT_GT(peak, 32767 / 2) << c.name << " is too quiet";
        EXPECT_LT(peak, 32767 * 9 / 10) << c.name << " leaves no headroom";
    }
}

// Zero crossings a second over a stretch of the clip: a rough pitch.
double Crossings(const std::vector<int16_t>& s, int rate, double from, double to) {
    const size_t a = static_cast<size_t>(from * rate), b = std::min(s.size(), static_cast<size_t>(to * rate));
    int n = 0;
    for (size_t i = a + 1; i < b; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n / (to - from);
}

TEST(GameSoundsTest, TheCuesSoundAsTheyMean) {
    const auto clip = [](const char* name) { return test::Sounds().Find(name); };
    const auto win = clip("win"), lose = clip("lose"), count = clip("countdown"), go = clip("countdown_go");
    const auto free = clip("free");
    ASSERT_TRUE(win && lose && count && go && free);
    // A win climbs, a loss sinks, a free sparkles upwards.
    EXPECT_GT(Crossings(win->Samples(), win->SampleRate(), 0.7, 1.0), 1.4 * Crossings(win->Samples(), win->SampleRate(), 0, 0.08));
    EXPECT_LT(Crossings(lose->Samples(), lose->SampleRate(), 1.3, 1.6), Crossings(lose->Samples(), lose->SampleRate(), 0.05, 0.25));
    EXPECT_GT(Crossings(free->Samples(), free->SampleRate(), 0.17, 0.3), 1.4 * Crossings(free->Samples(), free->SampleRate(), 0, 0.05));
    // "Go" is the count's beep an octave up.
    const double beep = Crossings(count->Samples(), count->SampleRate(), 0.01, 0.12);
    EXPECT_NEAR(Crossings(go->Samples(), go->SampleRate(), 0.01, 0.3) / beep, 2, 0.2);
}

TEST(GameSoundsTest, TheTuneLoopsWithoutAGapOrAJump) {
    const auto music = art::MakeMusic();
    const auto& s = music->Samples();
    const size_t tenth = static_cast<size_t>(music->SampleRate() / 10);
    const double overall = Rms(s, 0, s.size());
    // No fade at either end: the loop plays on at the same loudness.
    EXPECT_GT(Rms(s, s.size() - tenth, tenth), overall * 0.5);
    EXPECT_GT(Rms(s, 0, tenth), overall * 0.5);
    // The step from the last sample to the first is an ordinary one.
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    EXPECT_LE(std::abs(s.front() - s.back()), steps[steps.size() * 999 / 1000]);
}

}  // namespace
