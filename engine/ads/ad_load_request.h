#pragma once
// What an ad load asks the network for. The game asks with no options.

namespace engine {

struct AdLoadRequest {};

}  // namespace engine
