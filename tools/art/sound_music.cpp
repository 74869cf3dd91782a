// The background tune: eight bars in C major at 140 beats a minute (about 13.7
// seconds), C G Am F | C G F G, so the last bar leads back into the first. A
// soft square lead, an oom-pah triangle bass, off-beat chords and light drums.
// Notes that ring past the end are wrapped to the start: the loop has no seam.

#include "engine/audio/audio_clip.h"
#include "tools/art/game_sounds.h"
#include "tools/art/sound_synth.h"

namespace art {

namespace {

using namespace synth;
using namespace game_sounds;

constexpr int kEighth = kRate * 60 / 140 / 2;  // frames per eighth note
constexpr int kBars = 8;
constexpr float kEighthSeconds = static_cast<float>(kEighth) / kRate;

struct Note {
    int midi;
    int at;     // eighths from the start of the loop
    int length; // eighths
};

constexpr Note kMelody[] = {
    {76, 0, 2},  {79, 2, 2},  {84, 4, 2},  {79, 6, 1},  {76, 7, 1},                // C
    {74, 8, 2},  {79, 10, 2}, {83, 12, 3}, {81, 15, 1},                            // G
    {84, 16, 2}, {83, 18, 1}, {81, 19, 1}, {76, 20, 2}, {81, 22, 2},               // Am
    {77, 24, 1}, {79, 25, 1}, {81, 26, 2}, {79, 28, 2}, {77, 30, 1}, {76, 31, 1},  // F
    {76, 32, 1}, {77, 33, 1}, {79, 34, 2}, {76, 36, 1}, {79, 37, 1}, {84, 38, 2},  // C
    {83, 40, 2}, {81, 42, 1}, {79, 43, 1}, {74, 44, 2}, {79, 46, 2},               // G
    {81, 48, 1}, {79, 49, 1}, {77, 50, 1}, {81, 51, 1}, {84, 52, 2}, {81, 54, 2},  // F
    {79, 56, 2}, {83, 58, 2}, {86, 60, 2}, {83, 62, 1}, {79, 63, 1},               // G
};

// Per bar: the bass root and the off-beat chord.
struct Bar {
    int root;
    int chord[3];
};
constexpr Bar kBarsOfTheLoop[kBars] = {
    {48, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}},
    {48, {60, 64, 67}}, {43, {59, 62, 67}}, {41, {57, 60, 65}}, {43, {59, 62, 67}},
};

void AddLead(Buffer& out, int64_t start, float seconds, int midi, const Envelope& env) {
    AddTone(out, start, seconds, MidiHz(midi), 0.22f, env, 0.5f, true,
            [](float phase, float dt) { return Square(phase, 0.25f, dt); });
}

void AddBass(Buffer& out, int64_t start, float seconds, int midi, const Envelope& env) {
    // A low note: a plain narrow pulse adds the bite without audible fizz.
    AddTone(out, start, seconds, MidiHz(midi), 0.30f, env, 0.5f, false, [](float phase, float) {
        return 0.8f * Triangle(phase) + (phase < 0.125f ? 0.2f : -0.2f);
    });
}

// The three notes of a chord in one pass; quiet and heavily softened, so a
// plain square does.
void AddChord(Buffer& out, int64_t start, float seconds, const int (&notes)[3], const Envelope& env) {
    const int64_t span = Frames(env.Span(seconds));
    Buffer::Cursor to = out.At(start);
    EnvelopeRamp level(env, seconds);
    float dt[3], phase[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) dt[k] = MidiHz(notes[k]) / kRate;
    float smooth = 0;
    for (int64_t n = 0; n < span; ++n) {
        float raw = 0;
        for (int k = 0; k < 3; ++k) {
            phase[k] += dt[k];
            if (phase[k] >= 1.0f) phase[k] -= 1.0f;
            raw += phase[k] < 0.5f ? 1.0f : -1.0f;
        }
        smooth += 0.25f * (raw - smooth);
        to.Add(0.055f * smooth * level.Next());
    }
}

void AddKick(Buffer& out, int64_t start) {
    Buffer::Cursor to = out.At(start);
    Decay body(0.08f), drop(0.03f);
    float phase = kTriangleZero;
    for (int64_t n = 0; n < Frames(0.18); ++n) {
        phase += (110.0f * drop.Next() + 45.0f) / kRate;
        if (phase >= 1.0f) phase -= 1.0f;
        to.Add(0.40f * Triangle(phase) * body.Next());
    }
}

void AddSnare(Buffer& out, int64_t start, Noise& noise, float amp) {
    Buffer::Cursor to = out.At(start);
    Decay rattle(0.045f), tone(0.03f);
    float phase = kTriangleZero;
    for (int64_t n = 0; n < Frames(0.15); ++n) {
        phase += 190.0f / kRate;
        if (phase >= 1.0f) phase -= 1.0f;
        to.Add(amp * (0.6f * noise.Next() * rattle.Next() + 0.4f * Triangle(phase) * tone.Next()));
    }
}

void AddHat(Buffer& out, int64_t start, Noise& noise, float amp) {
    Buffer::Cursor to = out.At(start);
    Decay fade(0.012f);
    float last = 0;
    for (int64_t n = 0; n < Frames(0.05); ++n) {
        const float white = noise.Next();
        to.Add(amp * (white - last) * fade.Next());  // a difference keeps only the hiss
        last = white;
    }
}

}  // namespace

std::shared_ptr<const engine::AudioClip> MakeMusic() {
    Buffer out(static_cast<int64_t>(kEighth) * 8 * kBars);
    const Envelope lead{0.006f, 0.10f, 0.65f, 0.06f};
    const Envelope bass{0.004f, 0.12f, 0.6f, 0.03f};
    const Envelope chord{0.003f, 0.06f, 0.35f, 0.03f};
    Noise noise(2024);

    for (const Note& n : kMelody)
        AddLead(out, static_cast<int64_t>(n.at) * kEighth, static_cast<float>(n.length) * kEighthSeconds * 0.9f, n.midi,
                lead);

    // Drums, the same every bar: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
    Buffer drums(8 * kEighth);
    for (int e = 0; e < 8; ++e) {
        const int64_t at = static_cast<int64_t>(e) * kEighth;
        if (e == 0 || e == 4) AddKick(drums, at);
        if (e == 2 || e == 6) AddSnare(drums, at, noise, 0.16f);
        AddHat(drums, at, noise, e % 2 ? 0.06f : 0.035f);
    }

    for (int b = 0; b < kBars; ++b) {
        const Bar& bar = kBarsOfTheLoop[b];
        const int64_t barStart = static_cast<int64_t>(b) * 8 * kEighth;
        // Oom-pah: root, fifth, octave, fifth on the beats; the chord on the off-beats.
        const int bassLine[4] = {bar.root, bar.root + 7, bar.root + 12, bar.root + 7};
        for (int beat = 0; beat < 4; ++beat) {
            const int64_t at = barStart + static_cast<int64_t>(beat) * 2 * kEighth;
            AddBass(out, at, kEighthSeconds * 1.4f, bassLine[beat], bass);
            AddChord(out, at + kEighth, kEighthSeconds * 0.6f, bar.chord, chord);
        }
        out.Mix(drums, barStart);
    }
    // A little fill leads back to the top.
    AddSnare(out, static_cast<int64_t>(8 * kBars - 1) * kEighth, noise, 0.12f);
    AddSnare(out, static_cast<int64_t>(8 * kBars - 1) * kEighth + kEighth / 2, noise, 0.14f);

    out.Normalise(0.85f);
    return engine::AudioClip::FromFloats(kMusic, kRate, 1, out.Samples());
}

}  // namespace art
