/*
 * Plays a list of script actions against a running world, one step before each frame. BeforeFrame
 * hands the current action to Start the first time and to Continue on later frames, until it
 * reports that it is done or Fail sets error_, which ends the script for good. Mouse and key
 * actions are pushed as SDL events, while levels, resizes and the autopilot go straight to the
 * world, the callback or the driver. Deadlines are kept in until_ and measured in game time, so
 * they stand still whenever the game clock does.
 */
#include "engine/host/script_runner.h"

#include <SDL2/SDL.h>

#include "engine/ads/ad_network.h"
#include "engine/core/json_writer.h"
#include "engine/core/world.h"
#include "engine/host/autopilot.h"
#include "engine/host/headless_driver.h"
#include "engine/host/window_input_local.h"
#include "engine/render/render_system.h"
#include "engine/ui/controls.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {

ScriptRunner::ScriptRunner(std::vector<ScriptAction> actions, World& world, const WindowInput& input,
                           MakeAutopilot makeAutopilot, IsReady isReady, std::FILE* out, ResizeWindow resize)
    : actions_(std::move(actions)),
      world_(world),
      input_(input),
      makeAutopilot_(std::move(makeAutopilot)),
      isReady_(std::move(isReady)),
      out_(out),
      resize_(std::move(resize)) {}

ScriptRunner::~ScriptRunner() = default;

bool ScriptRunner::BeforeFrame() {
    // Several instant actions may run before one frame; anything that waits ends the turn.
    while (next_ < actions_.size() && error_.empty()) {
        const ScriptAction& a = actions_[next_];
        const bool done = running_ ? Continue(a) : Start(a);
        // Tested before done, because a failing Start returns true and a failing Continue returns
        // false.
        if (!error_.empty()) return false;
        if (!done) return true;
        running_ = false;
        ++next_;
        if (a.kind == ScriptAction::Kind::Quit) {
            // Moved past the end so that later calls also return false, even when actions follow
            // the quit.
            next_ = actions_.size();
            return false;
        }
        // Input needs a frame to land before the next action looks at the screen.
        if (a.kind != ScriptAction::Kind::Print && a.kind != ScriptAction::Kind::Wait) return true;
    }
    return next_ < actions_.size() && error_.empty();
}

// Reading the request clears it, so each screenshot is handed out once.
std::string ScriptRunner::TakeScreenshotRequest() { return std::exchange(screenshot_, ""); }

void ScriptRunner::Fail(const ScriptAction& a, const std::string& why) {
    error_ = "script line " + std::to_string(a.line) + ": " + why;
}

void ScriptRunner::PushMouse(uint32_t type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<int>(x);
        e.motion.y = static_cast<int>(y);
        // The left button is marked as held, which makes the motion a drag.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
    }
    SDL_PushEvent(&e);
}

// UI pixels back to window points: the click goes in where a mouse would.
void ScriptRunner::ClickAtUI(Vec2 point) {
    // Two probe points give the shift and scale of each axis, which are then inverted; this holds
    // as long as ToUI only shifts and scales. If (0, 0) maps to (0, 100) and (1, 1) to (2, 98),
    // unit is (2, -2), and the UI point (50, 40) goes in at window point (25, 30).
    const Vec2 origin = input_.ToUI(0, 0), unit = input_.ToUI(1, 1) - origin;
    const float x = (point.x - origin.x) / unit.x, y = (point.y - origin.y) / unit.y;
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
}

void ScriptRunner::PushKey(uint32_t type, const std::string& name) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = KeyCodeByName(name);
    // The scancode is looked up from the key code, so that the event carries both, as one from a
    // keyboard does.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    SDL_PushEvent(&e);
}

// Writes one JSON line. An object that is not found gives only its name and "shown" false; text,
// usable and value appear only when the object has such a component.
void ScriptRunner::PrintObject(const std::string& name) {
    Autopilot finder(world_);
    const UIRect* rect = finder.Find(name);
    JsonWriter w;
    w.BeginObject().Member("event", "ui").Member("name", name).Member("shown", rect != nullptr);
    if (rect) {
        const SceneObject& o = rect->Object();
        const TextLabel* label = o.GetComponent<TextLabel>();
        // A button's caption often sits on a child, so the object's own label is tried first and
        // then those below it.
        if (!label) label = o.GetComponentInChildren<TextLabel>();
        if (label) w.Member("text", label->Text());
        if (const UIButton* button = o.GetComponent<UIButton>()) w.Member("usable", button->IsUsable());
        if (const UISlider* slider = o.GetComponent<UISlider>()) w.Member("value", slider->Value());
        const Vec2 lo = rect->ScreenMin(), hi = rect->ScreenMax();
        w.Key("rect").BeginArray().Float(lo.x).Float(lo.y).Float(hi.x).Float(hi.y).EndArray();
    }
    w.EndObject();
    std::fprintf(out_, "%s\n", w.Text().c_str());
    // Flushed at once, so that a program reading the output sees the line while the script still
    // runs.
    std::fflush(out_);
}

bool ScriptRunner::Start(const ScriptAction& a) {
    using Kind = ScriptAction::Kind;
    const double now = world_.GetTime().gameTime;
    running_ = true;
    switch (a.kind) {
        case Kind::Wait:
            until_ = now + a.seconds;
            // A wait of zero or less is over at once, and the next action runs before the same
            // frame.
            return a.seconds <= 0;
        case Kind::WaitFor:
        case Kind::WaitReady:
        case Kind::CloseAd:
            until_ = now + a.seconds;
            // Checked right away: a condition that already holds needs no waiting, and with zero
            // seconds one that does not hold fails now.
            return Continue(a);
        case Kind::Click: {
            Autopilot finder(world_);
            const UIRect* rect = finder.Find(a.name);
            if (!rect) {
                Fail(a, "no shown UI object '" + a.name + "' to click");
                return true;
            }
            const Vec2 centre = (rect->ScreenMin() + rect->ScreenMax()) * 0.5f;
            // The click goes in by position and would land on whatever lies on top, so a covered
            // object is reported instead.
            if (!finder.Reaches(*rect, centre)) {
                Fail(a, "'" + a.name + "' is covered by something drawn over it");
                return true;
            }
            ClickAtUI(centre);
            return true;
        }
        case Kind::Press:
        case Kind::Drag:
        case Kind::Release: {
            const Vec2 at = input_.FromFraction(a.x, a.y);
            PushMouse(a.kind == Kind::Press ? SDL_MOUSEBUTTONDOWN : a.kind == Kind::Drag ? SDL_MOUSEMOTION : SDL_MOUSEBUTTONUP,
                      at.x, at.y);
            return true;
        }
        case Kind::Key:
            PushKey(SDL_KEYDOWN, a.name);
            PushKey(SDL_KEYUP, a.name);
            return true;
        case Kind::Hold:
            PushKey(SDL_KEYDOWN, a.name);
            until_ = now + a.seconds;
            // The key stays down over the coming frames; Continue sends the release when the time
            // is up.
            return false;
        case Kind::Autopilot:
            // The runner keeps only a plain pointer and never deletes the driver.
            driver_ = makeAutopilot_ ? makeAutopilot_(world_, a.name, a.count) : nullptr;
            if (!driver_) {
                Fail(a, "this game has no autopilot");
                return true;
            }
            // The autopilot has no thumb for an ad's close button: its ads close when they may.
            if (AdNetwork* ads = AdNetwork::Of(world_)) ads->SetClosesByItself(true);
            until_ = now + driver_->TimeLimit();
            // Continuing at once gives the driver its first turn before this very frame.
            return Continue(a);
        case Kind::Level:
            if (a.count >= world_.SceneCount()) {
                Fail(a, "there is no level " + std::to_string(a.count) + ": the build has " +
                            std::to_string(world_.SceneCount()));
                return true;
            }
            world_.LoadScene(a.count);
            return true;
        case Kind::Size:
            if (!resize_) {
                Fail(a, "this window cannot be resized");
                return true;
            }
            resize_(a.count, a.height);
            return true;
        case Kind::Screenshot:
            // Only noted here; the host collects it after the frame has been drawn.
            screenshot_ = a.name;
            return true;
        case Kind::Print:
            PrintObject(a.name);
            return true;
        case Kind::Quit:
            return true;
    }
    return true;
}

bool ScriptRunner::Continue(const ScriptAction& a) {
    using Kind = ScriptAction::Kind;
    const double now = world_.GetTime().gameTime;
    switch (a.kind) {
        case Kind::Wait:
            // The small slack absorbs rounding in summed frame times: ten steps of 0.1 add up to
            // 0.9999999999999999, and without it a wait of one second would take an extra frame.
            return now >= until_ - 1e-9;
        case Kind::WaitFor:
            // Looked for before the deadline is tested, so an object that appears just as time
            // runs out still counts.
            if (Autopilot(world_).Find(a.name)) return true;
            if (now >= until_) Fail(a, "'" + a.name + "' was not shown within " + std::to_string(a.seconds) + " seconds");
            return false;
        case Kind::WaitReady:
            // A host that gave no readiness check counts as ready.
            if (!isReady_ || isReady_(world_)) return true;
            if (now >= until_) Fail(a, "the scene was not ready within " + std::to_string(a.seconds) + " seconds");
            return false;
        case Kind::Hold:
            if (now < until_ - 1e-9) return false;
            PushKey(SDL_KEYUP, a.name);
            return true;
        case Kind::Autopilot: {
            // The driver's own end and the time limit both lead to the same cleanup; only running
            // out of time is then a failure.
            const bool over = driver_->Finished() || now >= until_;
            if (!over) {
                driver_->BeforeFrame(world_);
                return false;
            }
            if (AdNetwork* ads = AdNetwork::Of(world_)) ads->SetClosesByItself(false);
            if (!driver_->Finished()) Fail(a, "the autopilot's matches did not end in time");
            return true;
        }
        case Kind::CloseAd: {
            AdNetwork* ads = AdNetwork::Of(world_);
            // Without an ad network nothing is ever shown, so the action runs into its deadline.
            const auto shown = ads ? ads->Presentation() : std::nullopt;
            if (shown && shown->canClose) {
                const RenderSystem* render = RenderSystem::Of(world_);
                const AdCloseButton button = AdCloseButtonRect(render ? render->GetViewport() : Viewport{});
                ClickAtUI((button.min + button.max) * 0.5f);
                return true;
            }
            if (now >= until_) Fail(a, "no ad offered its close button within " + std::to_string(a.seconds) + " seconds");
            return false;
        }
        default:
            return true;
    }
}

}  // namespace engine
