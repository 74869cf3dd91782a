#pragma once
// A few chip-tune voices for the game's sounds: band-limited square and triangle
// oscillators, noise, linear envelopes and a ring buffer that wraps notes round
// its end so that a loop has no seam. Used by tools/art/sound_*.cpp only.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace art::synth {

inline constexpr int kRate = 22050;  // plenty for a phone speaker, and quick to make

inline float MidiHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }
inline int64_t Frames(double seconds) { return static_cast<int64_t>(std::llround(seconds * kRate)); }

// Smooths the step of a square wave over one sample, so high notes do not buzz.
inline float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// phase 0..1, duty 0..1, dt = frequency / rate.
inline float Square(float phase, float duty, float dt) {
    float s = phase < duty ? 1.0f : -1.0f;
    s += PolyBlep(phase, dt);
    float t = phase + 1.0f - duty;
    if (t >= 1.0f) t -= 1.0f;
    s -= PolyBlep(t, dt);
    return s;
}

inline float Triangle(float phase) { return 4.0f * std::abs(phase - 0.5f) - 1.0f; }
// Where a triangle crosses zero on its way down: voices start there, without a click.
inline constexpr float kTriangleZero = 0.25f;

// Attack, decay to the sustain level, and release after the note's length (seconds).
struct Envelope {
    float attack = 0.005f;
    float decay = 0.08f;
    float sustain = 0.7f;
    float release = 0.04f;

    float At(float t, float length) const {
        float level;
        if (t < attack)
            level = t / attack;
        else if (t < attack + decay)
            level = 1.0f - (1.0f - sustain) * (t - attack) / decay;
        else
            level = sustain;
        if (t > length) level *= std::max(0.0f, 1.0f - (t - length) / release);
        return level;
    }
    float Span(float length) const { return length + release; }
};

// The same envelope one frame at a time, by straight ramps: the music's inner
// loops cannot afford a division per sample.
class EnvelopeRamp {
public:
    EnvelopeRamp(const Envelope& e, float length)
        : attackEnd_(Frames(e.attack)), decayEnd_(attackEnd_ + Frames(e.decay)), releaseFrom_(Frames(length)),
          sustain_(e.sustain), attackStep_(1.0f / static_cast<float>(std::max<int64_t>(attackEnd_, 1))),
          decayStep_((1.0f - e.sustain) / static_cast<float>(std::max<int64_t>(decayEnd_ - attackEnd_, 1))),
          releaseStep_(1.0f / static_cast<float>(std::max<int64_t>(Frames(e.release), 1))) {}
    float Next() {
        float level;
        if (n_ < attackEnd_)
            level = static_cast<float>(n_) * attackStep_;
        else if (n_ < decayEnd_)
            level = 1.0f - static_cast<float>(n_ - attackEnd_) * decayStep_;
        else
            level = sustain_;
        if (n_ > releaseFrom_) {
            releasing_ = std::max(0.0f, releasing_ - releaseStep_);
            level *= releasing_;
        }
        ++n_;
        return level;
    }

private:
    int64_t n_ = 0;
    int64_t attackEnd_, decayEnd_, releaseFrom_;
    float sustain_, attackStep_, decayStep_, releaseStep_;
    float releasing_ = 1.0f;
};

// Repeatable white noise.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    uint32_t state_;
};

// Mono samples in a ring: what runs past the end sounds again from the start,
// so a loop has no seam. Effects are made to fit and never reach round.
class Buffer {
public:
    explicit Buffer(int64_t frames) : samples_(static_cast<size_t>(frames), 0.0f) {}

    // Adds samples one after another from a frame on (no division per sample).
    class Cursor {
    public:
        Cursor(Buffer& b, int64_t frame)
            : data_(b.samples_.data()), size_(b.samples_.size()), at_(static_cast<size_t>(frame) % size_) {}
        void Add(float value) {
            data_[at_] += value;
            if (++at_ == size_) at_ = 0;
        }

    private:
        float* data_;
        size_t size_;
        size_t at_;
    };
    Cursor At(int64_t frame) { return Cursor(*this, frame); }
    // Adds all of `other` from a frame on.
    void Mix(const Buffer& other, int64_t frame) {
        Cursor to = At(frame);
        for (float s : other.samples_) to.Add(s);
    }

    // Scales the loudest sample to `peak`.
    void Normalise(float peak) {
        float top = 0;
        for (float s : samples_) top = std::max(top, std::abs(s));
        if (top > 0)
            for (float& s : samples_) s *= peak / top;
    }
    const std::vector<float>& Samples() const { return samples_; }

private:
    std::vector<float> samples_;
};

// exp(-t / tau) one sample at a time.
class Decay {
public:
    explicit Decay(float tau) : step_(std::exp(-1.0f / (tau * kRate))) {}
    float Next() {
        const float v = level_;
        level_ *= step_;
        return v;
    }

private:
    float step_;
    float level_ = 1.0f;
};

// One note from frame `start`: `wave(phase, dt)` gives the raw voice, softened
// by a one-pole filter; with `vibrato` it wavers a little once it has sounded.
template <class Wave>
void AddTone(Buffer& out, int64_t start, float seconds, float hz, float amp, const Envelope& env, float smoothing,
             bool vibrato, Wave wave) {
    const int64_t span = Frames(env.Span(seconds));
    const int64_t vibratoFrom = vibrato ? Frames(0.12) : span;
    Buffer::Cursor to = out.At(start);
    EnvelopeRamp level(env, seconds);
    const float dt0 = hz / kRate;
    float phase = kTriangleZero, smooth = 0, lfo = 0;
    for (int64_t n = 0; n < span; ++n) {
        float dt = dt0;
        if (n > vibratoFrom) {
            lfo += 5.5f / kRate;
            if (lfo >= 1.0f) lfo -= 1.0f;
            dt *= 1.0f + 0.004f * Triangle(lfo);
        }
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        smooth += smoothing * (wave(phase, dt) - smooth);
        to.Add(smooth * amp * level.Next());
    }
}

}  // namespace art::synth
