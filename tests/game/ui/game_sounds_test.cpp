// The game's own sounds: there, of a sensible length and loudness, and a tune
// that loops without a gap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_clip.h"
#include "game/ui/game_sounds.h"
#include "tests/support/test_world.h"

namespace {

double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(count)) / 32767;
}

TEST(GameSoundsTest, TheTestRegistryHasTheThreeClipsOfSensibleLengthAndLoudness) {
    test::Registry();  // registers the game's sounds too, as the game's start-up does
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    };
    for (const Case c : {Case{"click", 0.02, 0.15}, Case{"caught", 0.2, 1.0}, Case{"music", 8, 16}}) {
        const auto clip = engine::AudioClipLibrary::Global().Find(c.name);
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

TEST(GameSoundsTest, TheTuneLoopsWithoutAGapOrAJump) {
    const auto music = game_sounds::MakeMusic();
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
