#pragma once
// The "See how" screen: when the end screen offers it, the last seconds before
// the hiding player was caught (or before the clock ran out on a seeking player
// with hiders left) play from above, with the paths walked and the seeker's
// cone; then the end screen comes back as it was. The button and BACK play the
// click sound like every button.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/io/component_registry.h"
#include "engine/io/fields.h"
#include "engine/ui/text_label.h"
#include "game/replay/catch_replay.h"

class CatchReplayStage;

class UICatchReplayController : public engine::Component {
public:
    UICatchReplayController();
    ~UICatchReplayController() override;

    void btnSeeHow_Click();
    void btnBack_click();
    // The end screen opened on a match with something to show: where the match
    // stands at the end of this frame is what the replay is checked against, so
    // that time spent on the end screen costs nothing to replay. In the window
    // the match is played again from the next frame on, a few milliseconds a
    // frame while the end screen stands, so that "See how" shows at once.
    void NoteEndOfMatch();
    // Wall-clock time a frame of the end screen gives to playing the match again.
    static constexpr double kAheadSecondsAFrame = 0.003;
    // The replay is ready to show (or is known not to come out).
    bool Prepared() const { return prepared_ || (preparation_ && preparation_->Done()); }

    bool IsPlaying() const { return stage_ != nullptr; }
    const CatchReplay& Replay() const { return replay_; }
    // After the last sample, the catch stays on the screen this long, seconds.
    static constexpr double kHoldSeconds = 1.5;

    static void DescribeFields(engine::RecordFields<UICatchReplayController>& f) {
        f.Add("_txtTitle", &UICatchReplayController::_txtTitle);
        f.Add("_txtClock", &UICatchReplayController::_txtClock);
        f.Add("_txtOther", &UICatchReplayController::_txtOther);
        f.Add("_gobjEndScreen", &UICatchReplayController::_gobjEndScreen);
        f.Add("_gobjHud", &UICatchReplayController::_gobjHud);
    }
    static void DescribeMethods(engine::MethodTable<UICatchReplayController>& m) {
        m.Add("btnSeeHow_Click", &UICatchReplayController::btnSeeHow_Click);
        m.Add("btnBack_click", &UICatchReplayController::btnBack_click);
    }

protected:
    void OnTick() override;
    void OnDestroyed() override;

private:
    void PrepareAhead();
    bool TakeReplay(std::string& error);
    void ShowFrame();
    void Finish(const char* why);

    engine::Ref<engine::TextLabel> _txtTitle;
    engine::Ref<engine::TextLabel> _txtClock;
    engine::Ref<engine::TextLabel> _txtOther;         // the legend's word for the other side
    engine::Ref<engine::SceneObject> _gobjEndScreen;  // hidden while the replay plays
    engine::Ref<engine::SceneObject> _gobjHud;        // likewise, if it was up

    std::optional<MatchStanding> standing_;
    std::unique_ptr<CatchReplayPreparation> preparation_;
    bool prepared_ = false;  // replay_ holds the match's replay: a second "See how" shows it again
    CatchReplay replay_;
    std::unique_ptr<CatchReplayStage> stage_;
    double elapsed_ = 0;
    size_t index_ = 0;
    bool hudWasShown_ = false;
};
