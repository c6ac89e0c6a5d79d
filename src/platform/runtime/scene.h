#pragma once
// A scene: a named tree of root objects, loaded into a world as a whole and unloaded as a
// whole. The main scene is loaded at start and never unloaded; level scenes come and go.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/object.h"
#include "platform/runtime/object_template.h"

namespace bl {

class scene {
public:
    explicit scene(std::string name) : name_(std::move(name)) {}
    ~scene();
    scene(const scene&) = delete;
    scene& operator=(const scene&) = delete;

    const std::string& name() const { return name_; }
    world* owner_world() const { return world_; }
    bool loaded() const { return world_ != nullptr; }

    int root_count() const { return static_cast<int>(roots_.size()); }
    game_object* root(int index) const { return roots_[static_cast<size_t>(index)].get(); }
    game_object* find_root(std::string_view root_name) const;
    // Resolves "/Root/Child/Grandchild"; nullptr when any step is missing.
    game_object* find_path(std::string_view path) const;

    // The first object carrying `tag`, depth first in root order, active or not; nullptr when
    // none does. A scene just loaded answers from what its joining noted, while no object
    // has joined or left since (tags are given before objects join a world).
    game_object* find_tagged(std::string_view tag) const;

    // Adds a root object. When the scene is in a world, the object joins it at once; before
    // that, its objects learn their scene when the scene joins a world.
    game_object* add_root(std::unique_ptr<game_object> object);

    // Templates held by the scene's file live as long as the scene.
    const object_template* adopt_template(std::unique_ptr<object_template> t) {
        templates_.push_back(std::move(t));
        return templates_.back().get();
    }

    // First component of type T among the active objects, depth first in root order.
    template <class T> T* find_first() const {
        for (const auto& r : roots_)
            if (T* t = r->get_component_in_children<T>()) return t;
        return nullptr;
    }

private:
    friend class world;
    friend class game_object;
    void remove_root(game_object* object);
    // From the world's walk over the scene as it joins, in hierarchy order.
    void note_tag(game_object& object);

    std::string name_;
    world* world_ = nullptr;
    bool unloading_ = false;
    std::vector<std::unique_ptr<game_object>> roots_;
    std::vector<std::unique_ptr<object_template>> templates_;
    // The first object of each tag when the scene joined, and the world's structure count
    // then: a long course searched for its finish costs one look, not a walk.
    std::vector<game_object*> first_tagged_;
    std::uint64_t tags_noted_at_ = ~std::uint64_t{0};
};

} // namespace bl
