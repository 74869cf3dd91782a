/*
 * Keeps a player's playback state in game time and passes its changes on to a backend voice. The
 * position is not counted up: from_ is the position at game time since_, and the rest comes from
 * the clock. Play, Stop, Pause and Resume settle first, so a clip that has run out since the last
 * frame counts as stopped before the request is judged. Without an audio system in the world the
 * state changes just the same, with no voice behind it.
 */
#include "engine/audio/audio_player.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_local.h"
#include "engine/audio/audio_system.h"
#include "engine/core/entry_guard.h"
#include "engine/core/scene_object.h"
#include "engine/core/trace_sink.h"
#include "engine/core/world.h"

namespace engine {

bool FieldCodec<Loudness>::Read(const JsonNode& n, Loudness& out, FieldContext& ctx) {
    if (!n.IsNumber()) return ctx.Fail(std::string("expected a volume from 0 to 1, found ") + n.KindName());
    const double v = n.AsDouble();
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(v >= 0 && v <= 1)) return ctx.Fail("volume " + DoubleText(v) + " is outside 0..1");
    out.value = static_cast<float>(v);
    return true;
}

// ---- lifetime ----

void AudioPlayer::OnCreate() {
    if (AudioSystem* audio = AudioSystem::Of(GetWorld())) audio->Register(*this);
    if (playOnAwake_) Play();
}

void AudioPlayer::OnDestroyed() {
    if (AudioSystem* audio = AudioSystem::Of(GetWorld())) {
        if (voice_ >= 0) audio->Backend().CloseVoice(voice_);
        audio->Unregister(*this);
    }
    voice_ = -1;
}

AudioBackend* AudioPlayer::Backend() const {
    AudioSystem* audio = AudioSystem::Of(GetWorld());
    return audio ? &audio->Backend() : nullptr;
}

// Stays -1 when the world has no audio system; callers ask for a voice only once they have a
// backend.
int AudioPlayer::Voice() {
    if (voice_ < 0)
        if (AudioBackend* backend = Backend()) voice_ = backend->OpenVoice();
    return voice_;
}

VoiceReport AudioPlayer::Heard() const {
    AudioBackend* backend = Backend();
    return backend && voice_ >= 0 ? backend->Report(voice_) : VoiceReport{};
}

// ---- state in game time ----

double AudioPlayer::Now() const { return GetWorld().GetTime().gameTime; }
// Resumed at 2 s into the clip at game time 10, the player stands at 2 + (13 - 10) = 5 s at time
// 13.
double AudioPlayer::Elapsed() const { return from_ + (Now() - since_); }

bool AudioPlayer::RanOut() const {
    // The clip can be used unchecked: Play refuses an empty one, and SetClip stops the player
    // before changing it.
    return state_ == State::Playing && !playingLoop_ && Elapsed() >= clip_.Get()->Duration();
}

bool AudioPlayer::IsPlaying() const { return state_ == State::Playing && !RanOut(); }
bool AudioPlayer::IsPaused() const { return state_ == State::Paused; }

double AudioPlayer::Position() const {
    switch (state_) {
        case State::Stopped:
            return 0;
        case State::Paused:
            return from_;
        case State::Playing:
            // The clip may have ended while the state still says Playing, until the next Settle;
            // callers already see it as stopped.
            if (RanOut()) return 0;
            // A 3 s loop that has run for 7 s is at 1 s.
            return playingLoop_ ? std::fmod(Elapsed(), clip_.Get()->Duration()) : Elapsed();
    }
    return 0;
}

void AudioPlayer::Settle() {
    if (state_ != State::Playing) return;
    if (RanOut()) {
        state_ = State::Stopped;
        from_ = 0;
        if (AudioBackend* backend = Backend()) backend->Stop(Voice());
        Trace("end");
    } else if (playingLoop_) {
        // Keep the numbers small over a long level.
        from_ = Position();
        // Must follow the line above: Position still needs the old since_, and moving it first
        // would lose the time played since then.
        since_ = Now();
    }
}

// ---- playback ----

void AudioPlayer::Play() {
    Settle();
    if (!clip_) {
        RefuseCall(&Object(), "AudioPlayer", "Play", "", "a clip to play (it has none)", "nothing is heard");
        return;
    }
    // A clip without frames never gets to Playing; looping, its duration of 0 would be the divisor
    // in Position.
    if (clip_.Get()->Frames() == 0) return;
    state_ = State::Playing;
    playingLoop_ = loop_;
    from_ = 0;
    since_ = Now();
    if (AudioBackend* backend = Backend()) backend->Start(Voice(), clip_.Shared(), playingLoop_, Audible());
    Trace("start");
}

void AudioPlayer::Stop() {
    Settle();
    if (state_ == State::Stopped) return;
    state_ = State::Stopped;
    from_ = 0;
    if (AudioBackend* backend = Backend()) backend->Stop(Voice());
    Trace("stop");
}

void AudioPlayer::Pause() {
    Settle();
    if (state_ != State::Playing) return;
    // Taken while the state is still Playing; once Paused, Position would just return the old
    // from_.
    from_ = Position();
    state_ = State::Paused;
    if (AudioBackend* backend = Backend()) backend->Pause(Voice());
    Trace("pause");
}

void AudioPlayer::Resume() {
    Settle();
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    // The clock restarts here and from_ stays, so the time spent paused does not count.
    since_ = Now();
    if (AudioBackend* backend = Backend()) backend->Resume(Voice());
    Trace("resume");
}

// ---- settings ----

void AudioPlayer::SetClip(AudioClipRef clip) {
    // Setting the same clip again lets it play on undisturbed.
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioPlayer::SetVolume(float volume) {
    // NaN would pass through clamp unchanged, since it compares false with both bounds.
    if (std::isnan(volume)) {
        RefuseCall(&Object(), "AudioPlayer", "SetVolume", ValueText(volume), "a volume from 0 to 1",
                   "the volume stays " + ValueText(volume_.value));
        return;
    }
    volume_.value = std::clamp(volume, 0.0f, 1.0f);
    // No voice is opened just for a setting; the first Start passes the current loudness. Audible
    // keeps a muted player at 0 here.
    if (AudioBackend* backend = Backend(); backend && voice_ >= 0) backend->SetVolume(voice_, Audible());
}

void AudioPlayer::SetMute(bool mute) {
    if (mute == mute_) return;
    mute_ = mute;
    if (AudioBackend* backend = Backend(); backend && voice_ >= 0) backend->SetVolume(voice_, Audible());
    Trace(mute ? "mute" : "unmute");
}

void AudioPlayer::Trace(const char* action) const {
    if (!TraceOn(GetWorld())) return;
    TraceEvent(GetWorld(), "audio", [&](JsonWriter& w) {
        w.Member("player", Object().Path());
        w.Member("action", action);
        if (clip_) w.Member("clip", clip_.Name());
    });
}

}  // namespace engine
