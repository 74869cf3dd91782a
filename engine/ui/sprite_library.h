#pragma once
// Pictures that UI images name by their sprite name: PNG files of the content
// folder (content/assets/sprites.json lists them, engine/ui/sprite_table.h).
// A picture is read the first time its name is asked for and kept from then on.
// Each session has its own (HostSession::Sprites); the window draws from it.

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/image.h"

namespace engine {

class SpriteLibrary {
public:
    // The sprite `name`, read from the PNG file when first asked for. `border`:
    // how far in from each edge, in pixels, a stretched sprite keeps its size
    // (its rounded corners); 0 for sprites that stretch as a whole. A name
    // added again is replaced.
    void AddFile(std::string name, std::string fileSystemPath, float border = 0);
    // A picture made in memory (tests, tools).
    void AddImage(std::string name, Image image, float border = 0);

    // nullptr for a name it does not have, or whose file does not read (one
    // error in the log, naming the file). Safe from any thread.
    std::shared_ptr<const Image> Find(const std::string& name);
    bool Knows(const std::string& name) const;  // listed; the file is not read
    float Border(const std::string& name) const;
    std::vector<std::string> Names() const;  // in name order
    // Reads every picture not read yet; false with "<file>: why" for the first
    // that does not read.
    bool ReadAll(std::string& error);

private:
    struct Sprite {
        std::string file;  // empty for a picture made in memory
        float border = 0;
        std::shared_ptr<const Image> image;
        std::string failure;  // why the file did not read; it is not tried again
    };
    // Under the lock.
    const std::shared_ptr<const Image>& Read(Sprite& sprite);

    mutable std::mutex mutex_;
    std::map<std::string, Sprite> sprites_;
};

}  // namespace engine
