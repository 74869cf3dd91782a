// The silent backend: headless runs and tests. It remembers what each voice was
// told, so that tests can see what the device would have done.

#include <vector>

#include "engine/audio/audio_local.h"

namespace engine {

namespace {

// No time passes here: a started voice reports sounding until it is stopped or closed, as the end
// of a clip is not simulated.
class SilentBackend : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }

    // A reused slot gets a fresh report, so nothing of its former owner shows through.
    int OpenVoice() override {
        for (size_t i = 0; i < voices_.size(); ++i)
            if (!voices_[i].open) {
                voices_[i] = Voice{true, {}};
                return static_cast<int>(i);
            }
        voices_.push_back(Voice{true, {}});
        return static_cast<int>(voices_.size() - 1);
    }
    void CloseVoice(int voice) override {
        if (Voice* v = At(voice)) *v = Voice{};
    }
    // The clip and the loop flag are ignored, and the volume is kept as given, without clamping or
    // rounding.
    void Start(int voice, const std::shared_ptr<const AudioClip>&, bool, float volume) override {
        if (Voice* v = At(voice)) v->report = VoiceReport{true, false, volume};
    }
    void Stop(int voice) override {
        if (Voice* v = At(voice)) v->report.sounding = v->report.paused = false;
    }
    // Only a sounding voice can be paused, and it goes on reporting sounding, as on the device.
    void Pause(int voice) override {
        if (Voice* v = At(voice); v && v->report.sounding) v->report.paused = true;
    }
    void Resume(int voice) override {
        if (Voice* v = At(voice)) v->report.paused = false;
    }
    void SetVolume(int voice, float volume) override {
        if (Voice* v = At(voice)) v->report.volume = volume;
    }
    // Needs no test for open voices, because closing already put the default report back.
    VoiceReport Report(int voice) const override {
        return voice >= 0 && static_cast<size_t>(voice) < voices_.size() ? voices_[static_cast<size_t>(voice)].report
                                                                         : VoiceReport{};
    }

private:
    struct Voice {
        bool open = false;
        VoiceReport report;
    };
    // Null for a number out of range or a closed voice, which turns the calls above into no-ops.
    // The pointer holds only until the next OpenVoice, which may move the vector's storage.
    Voice* At(int voice) {
        if (voice < 0 || static_cast<size_t>(voice) >= voices_.size() || !voices_[static_cast<size_t>(voice)].open)
            return nullptr;
        return &voices_[static_cast<size_t>(voice)];
    }
    std::vector<Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace engine
