// The match's cues: the count-down beeps, the tick of the clock's last seconds,
// the sparkle of a free, and the jingles of a win and a loss. All in C major,
// like the tune they play over.

#include "engine/audio/audio_clip.h"
#include "tools/art/game_sounds.h"
#include "tools/art/sound_synth.h"

namespace art {

namespace {

using namespace synth;
using namespace game_sounds;

struct Note {
    int midi;
    float at;      // seconds from the start of the clip
    float length;  // seconds
};

// A bright square softened into a round beep, with a triangle an octave below.
void AddBeep(Buffer& out, const Note& n, float amp, const Envelope& env, bool vibrato) {
    const auto square = [](float phase, float dt) { return Square(phase, 0.5f, dt); };
    AddTone(out, Frames(n.at), n.length, MidiHz(n.midi), amp, env, 0.35f, vibrato, square);
    AddTone(out, Frames(n.at), n.length, MidiHz(n.midi - 12), amp * 0.6f, env, 0.5f, vibrato,
            [](float phase, float) { return Triangle(phase); });
}

// A muted brass "wah": a square softened hard, that opens slowly and, when
// asked, sags by `slide` semitones and wobbles by `wobble` (a fraction) as it fades.
void AddWah(Buffer& out, const Note& n, float amp, float slide, float wobble) {
    const Envelope env{0.05f, 0.12f, 0.75f, 0.12f};
    const int64_t span = Frames(env.Span(n.length));
    Buffer::Cursor to = out.At(Frames(n.at));
    EnvelopeRamp level(env, n.length);
    const float hz = MidiHz(n.midi);
    const float sag = std::pow(2.0f, -slide / 12.0f);
    float phase = 0, low = kTriangleZero, lfo = 0, smooth = 0;
    for (int64_t i = 0; i < span; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(span);
        lfo += 5.0f / kRate;
        if (lfo >= 1.0f) lfo -= 1.0f;
        const float dt = hz * (1.0f + (sag - 1.0f) * t) * (1.0f + wobble * t * Triangle(lfo)) / kRate;
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        low += dt * 0.5f;
        if (low >= 1.0f) low -= 1.0f;
        smooth += 0.18f * (Square(phase, 0.5f, dt) + 0.6f * Triangle(low) - smooth);
        to.Add(amp * smooth * level.Next());
    }
}

std::shared_ptr<const engine::AudioClip> Finish(const char* name, Buffer& out, float peak) {
    out.Normalise(peak);
    return engine::AudioClip::FromFloats(name, kRate, 1, out.Samples());
}

const Envelope kBeep{0.003f, 0.05f, 0.6f, 0.05f};

}  // namespace

// G5 for each second of the head start...
std::shared_ptr<const engine::AudioClip> MakeCountDown() {
    Buffer out(Frames(0.22));
    AddBeep(out, {79, 0, 0.14f}, 0.5f, kBeep, false);
    return Finish(kCountDown, out, 0.7f);
}

// ...and G6, longer and ringing, when the seekers are let go.
std::shared_ptr<const engine::AudioClip> MakeCountDownGo() {
    Buffer out(Frames(0.55));
    AddBeep(out, {91, 0, 0.45f}, 0.5f, kBeep, true);
    return Finish(kCountDownGo, out, 0.75f);
}

// A dry wood-block tick: two quickly dying partials that drop in pitch over a thump.
std::shared_ptr<const engine::AudioClip> MakeLastSeconds() {
    const int64_t frames = Frames(0.12);
    Buffer out(frames);
    Buffer::Cursor to = out.At(0);
    Decay drop(0.01f), high(0.018f), higher(0.008f), thump(0.03f);
    float a = kTriangleZero, b = kTriangleZero, c = kTriangleZero;
    for (int64_t i = 0; i < frames; ++i) {
        const float bend = 1.0f + 0.25f * drop.Next();
        a += 1900.0f * bend / kRate;
        b += 3150.0f * bend / kRate;
        c += 520.0f / kRate;
        for (float* p : {&a, &b, &c})
            if (*p >= 1.0f) *p -= 1.0f;
        to.Add(Triangle(a) * high.Next() + 0.5f * Triangle(b) * higher.Next() + 0.6f * Triangle(c) * thump.Next());
    }
    return Finish(kLastSeconds, out, 0.8f);
}

// A quick sparkle up the C major chord, C6 E6 G6 C7.
std::shared_ptr<const engine::AudioClip> MakeFree() {
    Buffer out(Frames(0.5));
    const Envelope env{0.002f, 0.04f, 0.45f, 0.08f};
    const Note notes[] = {{84, 0.0f, 0.08f}, {88, 0.055f, 0.08f}, {91, 0.11f, 0.08f}, {96, 0.165f, 0.22f}};
    for (const Note& n : notes) {
        AddTone(out, Frames(n.at), n.length, MidiHz(n.midi), 0.45f, env, 0.6f, false,
                [](float phase, float) { return Triangle(phase); });
        AddTone(out, Frames(n.at), n.length, MidiHz(n.midi), 0.12f, env, 0.3f, false,
                [](float phase, float dt) { return Square(phase, 0.25f, dt); });
    }
    return Finish(kFree, out, 0.75f);
}

// A little fanfare up to a held G6 over C major.
std::shared_ptr<const engine::AudioClip> MakeWin() {
    Buffer out(Frames(1.35));
    const Envelope lead{0.004f, 0.06f, 0.7f, 0.08f};
    const Note notes[] = {{79, 0.0f, 0.09f}, {84, 0.1f, 0.09f}, {88, 0.2f, 0.09f},
                          {91, 0.3f, 0.2f},  {88, 0.52f, 0.09f}, {91, 0.62f, 0.55f}};
    for (const Note& n : notes) AddBeep(out, n, 0.4f, lead, n.length > 0.3f);
    const Envelope pad{0.01f, 0.1f, 0.5f, 0.12f};
    for (int midi : {60, 64, 67})
        AddTone(out, Frames(0.62), 0.55f, MidiHz(midi), 0.12f, pad, 0.25f, false,
                [](float phase, float dt) { return Square(phase, 0.5f, dt); });
    AddTone(out, Frames(0.3), 0.85f, MidiHz(48), 0.35f, pad, 0.5f, false, [](float phase, float) { return Triangle(phase); });
    return Finish(kWin, out, 0.8f);
}

// "Wah wah wah waaah": three muted steps down, G4 F#4 F4, and an E4 that sags and wobbles.
std::shared_ptr<const engine::AudioClip> MakeLose() {
    Buffer out(Frames(1.9));
    AddWah(out, {67, 0.0f, 0.26f}, 0.5f, 0, 0);
    AddWah(out, {66, 0.34f, 0.26f}, 0.5f, 0, 0);
    AddWah(out, {65, 0.68f, 0.26f}, 0.5f, 0, 0);
    AddWah(out, {64, 1.02f, 0.7f}, 0.5f, 0.6f, 0.03f);
    return Finish(kLose, out, 0.8f);
}

}  // namespace art
