/*
 * Writes a navigation surface's warnings and errors to the log, at most once per kind, and turns
 * Detour status words into readable text for such lines.
 */
#include <DetourStatus.h>

#include "engine/core/log.h"
#include "engine/nav/nav_local.h"

namespace engine {

void NavTells::Tell(bool error, const std::string& kind, const std::string& what) {
    {
        std::lock_guard lock(mutex_);
        // The insert fails for a kind already told, so a repeat stops here even when its text
        // differs. The lock ends with this block, before the log is written.
        if (!told_.insert(kind).second) return;
    }
    const std::string line = "navigation surface '" + surface_ + "': " + what + " (told once a surface)";
    if (error)
        log::Error(line);
    else
        log::Warning(line);
}

NavTells& NavBuildConfig::Tells() const {
    // A query before any build: told once on the thread that plays the match.
    thread_local NavTells unbuilt("(not built)");
    return tells ? *tells : unbuilt;
}

std::string DetourStatusText(unsigned int status) {
    std::string text = dtStatusFailed(status) ? "failed" : dtStatusInProgress(status) ? "in progress" : "succeeded";
    static const struct {
        unsigned int bit;
        const char* name;
    } kDetails[] = {{DT_WRONG_MAGIC, "wrong magic"},         {DT_WRONG_VERSION, "wrong version"},
                    {DT_OUT_OF_MEMORY, "out of memory"},     {DT_INVALID_PARAM, "invalid parameter"},
                    {DT_BUFFER_TOO_SMALL, "buffer too small"}, {DT_OUT_OF_NODES, "out of search nodes"},
                    {DT_PARTIAL_RESULT, "partial result"},   {DT_ALREADY_OCCUPIED, "tile already occupied"}};
    // The first detail follows a colon and later ones a comma, in table order: a search that ran
    // out of nodes but gave part of a way reads "succeeded: out of search nodes, partial result".
    const char* sep = ": ";
    for (const auto& d : kDetails)
        if (status & d.bit) {
            text += sep;
            text += d.name;
            sep = ", ";
        }
    return text;
}

}  // namespace engine
