#pragma once
// What a headless run plays: the host runs frames until the driver is done,
// calling it before each frame, and ends the run with its summary.

#include <string>

#include "engine/core/json_writer.h"
#include "engine/core/world.h"

namespace engine {

class HeadlessDriver {
public:
    virtual ~HeadlessDriver() = default;
    virtual void BeforeFrame(World& world) = 0;
    virtual bool Finished() const = 0;
    // Members of the closing summary object.
    virtual void WriteSummary(JsonWriter& w) const = 0;
    // Game seconds after which the run is stopped as stuck.
    virtual double TimeLimit() const = 0;
    // Why the run can never end (a scene with nothing to play), or "" while it can.
    virtual std::string Failure() const { return {}; }
};

}  // namespace engine
