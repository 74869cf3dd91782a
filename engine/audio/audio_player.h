#pragma once
// AudioPlayer: plays one clip at a time, once or looping, at a volume, muted or
// not. The player keeps the playback state itself, in game time: the position
// moves on with the world's frames whether the sound goes to the device or
// nowhere, so headless runs and tests see what a player would hear.
//
//     {"type": "AudioPlayer", "clip": "music", "loop": true, "volume": 0.6}
//
// A muted player goes on playing silently; unmuted, it is heard from where it
// has got to. A clip that is not looping stops at its end; a looping one wraps.
// Hiding the player's object does not stop it; destroying it does.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace engine {

class AudioBackend;
class AudioSystem;

// A loudness from 0 (silent) to 1 (as recorded). Data files outside that range are refused.
struct Loudness {
    float value = 1;
};

template <>
struct FieldCodec<Loudness> {
    static constexpr const char* kName = "volume";
    static bool Read(const JsonNode& n, Loudness& out, FieldContext& ctx);
    static void Write(JsonWriter& w, const Loudness& v) { w.Float(v.value); }
};

// What the backend makes of a player's voice, for tests and checks.
struct VoiceReport {
    bool sounding = false;  // started and not stopped or ended (a paused voice counts)
    bool paused = false;
    float volume = 0;       // 0..1 as the backend applies it (0 when muted)
};

class AudioPlayer : public Component {
public:
    // ---- playback ----
    void Play();    // the clip from its start (also when playing or paused); nothing without a clip
    void Stop();    // back to the start
    void Pause();   // only while playing; keeps the position
    void Resume();  // only while paused; on from where it was paused
    bool IsPlaying() const;   // true while muted too; false while paused
    bool IsPaused() const;
    double Position() const;  // seconds into the clip; 0 when stopped

    // ---- settings ----
    const AudioClipRef& Clip() const { return clip_; }
    void SetClip(AudioClipRef clip);  // a player that plays or is paused stops first
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }  // from the next Play
    float Volume() const { return volume_.value; }
    void SetVolume(float volume);  // clamped to 0..1
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    bool PlayOnAwake() const { return playOnAwake_; }

    // What the backend is doing with this player; nothing before its first Play.
    VoiceReport Heard() const;

    static void DescribeFields(RecordFields<AudioPlayer>& f) {
        f.Add("clip", &AudioPlayer::clip_);
        f.Add("loop", &AudioPlayer::loop_);
        f.Add("volume", &AudioPlayer::volume_);
        f.Add("mute", &AudioPlayer::mute_);
        f.Add("playOnAwake", &AudioPlayer::playOnAwake_);
    }

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };

    double Now() const;
    double Elapsed() const;    // unwrapped seconds since the clip's start, while playing
    bool RanOut() const;       // playing a clip that is not looping, past its end
    void Settle();             // a clip that ran out stops (the audio system asks every frame)
    float Audible() const { return mute_ ? 0.0f : volume_.value; }
    AudioBackend* Backend() const;
    int Voice();               // opened when first needed
    void Trace(const char* action) const;

    AudioClipRef clip_;
    bool loop_ = false;
    Loudness volume_;
    bool mute_ = false;
    bool playOnAwake_ = false;

    State state_ = State::Stopped;
    bool playingLoop_ = false;  // the loop setting the current play started with
    double from_ = 0;           // position in the clip at game time `since_`
    double since_ = 0;
    int voice_ = -1;
};

}  // namespace engine
