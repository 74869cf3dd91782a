// The button click and the caught sound, and the list of every clip the game plays.

#include "tools/art/game_sounds.h"

#include "tools/art/sound_synth.h"

namespace art {

using namespace synth;
using namespace game_sounds;

// A short bright tick: a triangle blip that drops in pitch, over a breath of noise.
std::shared_ptr<const engine::AudioClip> MakeClick() {
    const int64_t frames = Frames(0.06);
    Buffer out(frames);
    Buffer::Cursor to = out.At(0);
    Noise noise(7);
    Decay drop(0.03f), body(0.012f), snap(0.0015f);
    float phase = kTriangleZero;
    for (int64_t i = 0; i < frames; ++i) {
        phase += (1500.0f * drop.Next() + 700.0f) / kRate;
        if (phase >= 1.0f) phase -= 1.0f;
        to.Add(Triangle(phase) * body.Next() + 0.35f * noise.Next() * snap.Next());
    }
    out.Normalise(0.75f);
    return engine::AudioClip::FromFloats(kClick, kRate, 1, out.Samples());
}

// A cartoon "whoop" down: a soft square slides two octaves from G5 with a
// wobble, doubled an octave below by a triangle, after a little pop.
std::shared_ptr<const engine::AudioClip> MakeCaught() {
    const int64_t frames = Frames(0.5);
    const int64_t slideFrames = Frames(0.38);
    Buffer out(frames);
    Buffer::Cursor to = out.At(0);
    const Envelope env{0.006f, 0.05f, 0.8f, 0.12f};
    const float slideStep = std::pow(0.25f, 1.0f / static_cast<float>(slideFrames));  // per frame
    Decay pop(0.006f);
    float hz = 784.0f, phase = 0, low = kTriangleZero, wobble = 0, popPhase = kTriangleZero, smooth = 0;
    for (int64_t i = 0; i < frames; ++i) {
        if (i < slideFrames) hz *= slideStep;
        wobble += 14.0f / kRate;
        if (wobble >= 1.0f) wobble -= 1.0f;
        const float dt = hz * (1.0f + 0.035f * Triangle(wobble)) / kRate;
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        low += dt * 0.5f;
        if (low >= 1.0f) low -= 1.0f;
        popPhase += 1300.0f / kRate;
        if (popPhase >= 1.0f) popPhase -= 1.0f;
        const float raw = 0.6f * Square(phase, 0.5f, dt) + 0.5f * Triangle(low);
        smooth += 0.45f * (raw - smooth);  // takes the edge off the square
        to.Add(smooth * env.At(static_cast<float>(i) / kRate, 0.36f) + 0.6f * Triangle(popPhase) * pop.Next());
    }
    out.Normalise(0.8f);
    return engine::AudioClip::FromFloats(kCaught, kRate, 1, out.Samples());
}

std::vector<std::shared_ptr<const engine::AudioClip>> MakeGameSounds() {
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;
    for (auto make : {MakeClick, MakeCaught, MakeMusic, MakeCountDown, MakeCountDownGo, MakeLastSeconds, MakeFree,
                      MakeWin, MakeLose})
        clips.push_back(make());
    return clips;
}

}  // namespace art
