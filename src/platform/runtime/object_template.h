#pragma once
// A template: a subtree kept by a scene file but not instantiated (the revive player, the
// shop button). Building it makes a fresh detached copy; world::instantiate attaches it.
#include <memory>

namespace bl {

class game_object;

class object_template {
public:
    virtual ~object_template() = default;
    virtual std::unique_ptr<game_object> build() const = 0;
};

} // namespace bl
