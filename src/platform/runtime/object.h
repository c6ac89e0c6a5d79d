#pragma once
// Scene objects: a name, a tag, an active flag, a parent, ordered children, components,
// and a transform (local position, local Euler angles in degrees, local scale).
//
// An object owns its children and its components. Objects built before they join a
// world (by the scene loader, or a template being instantiated) are "detached": nothing of
// their components runs until they are attached to a scene of a world.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/math.h"
#include "platform/runtime/object_name.h"
#include "platform/runtime/object_pool.h"
#include "platform/runtime/ring_list.h"
#include "platform/runtime/tag_name.h"

namespace bl {

class scene;
class world;

class game_object : public pooled {
public:
    explicit game_object(std::string_view initial_name = {}) : name(initial_name) {}
    ~game_object();
    game_object(const game_object&) = delete;
    game_object& operator=(const game_object&) = delete;

    object_name name;
    tag_name tag;

    // Activation.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);
    bool destroying() const { return destroying_; }

    // Hierarchy.
    game_object* parent() const { return parent_; }
    // The scene it is in once that scene is in a world; nullptr before (a scene being built).
    scene* owner_scene() const { return scene_; }
    world* owner_world() const;
    // The children in order: for (game_object& c : o.children()).
    const auto& children() const { return children_; }
    // By index, for the few objects whose children have fixed places; each walks the list.
    // child() is nullptr past the last.
    int child_count() const;
    game_object* child(int index) const;
    game_object* find_child(std::string_view child_name) const;
    // Adds a child at the end. When this object is in a world, the child joins it at once
    // (its components are created and enabled inside this call if it is active).
    game_object* add_child(std::unique_ptr<game_object> child);
    std::string path() const; // "/Root/Child", for error lines

    // Components.
    template <class T, class... A> T* add_component(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach_component(std::move(c));
        return raw;
    }
    // The components in the order they were added: for (component& c : o.components()).
    const auto& components() const { return components_; }

    // First component of type T on this object (active or not).
    template <class T> T* get_component() const;
    // First component of type T on this object or its descendants, active objects only,
    // depth first.
    template <class T> T* get_component_in_children() const;
    // First component of type T on this object or its ancestors, active objects only.
    template <class T> T* get_component_in_parent() const;
    // Every component of type T on this object and below, active objects only.
    template <class T> void get_components_in_children(std::vector<T*>& out) const;

    // Transform. Every read and write first settles what a deferred_update on the object
    // owes it; world reads do so for each ancestor on the way up.
    vec3 local_position() const {
        settle();
        return position_;
    }
    vec3 local_euler() const {
        settle();
        return euler_;
    }
    vec3 local_scale() const {
        settle();
        return scale_;
    }
    void set_local_position(vec3 p) {
        settle();
        position_ = p;
        moved();
    }
    void set_local_euler(vec3 e) {
        settle();
        euler_ = e;
        moved();
    }
    void set_local_scale(vec3 s) {
        settle();
        scale_ = s;
        moved();
    }
    affine local_to_world() const;
    vec3 world_position() const;
    void set_world_position(vec3 p);
    // World-space rotation as Euler angles, and setting it.
    mat3 world_rotation() const;
    void set_world_rotation(const mat3& r);
    // Turns the object so its local +z axis points at a world position, up kept as +y.
    void look_at(vec3 target);

private:
    friend class world;
    friend class scene;
    friend class component;
    friend class deferred_update;
    void attach_component(std::unique_ptr<component> c);
    void settle() const {
        if (deferred_) settle_deferred();
    }
    void settle_deferred() const;
    // Tells the components below that watch their transform; nothing to do for most objects.
    void moved() {
        if (watchers_below_) tell_watchers();
    }
    void tell_watchers();
    void set_scene_recursive(scene* s);
    template <class T> T* find_in_children_active() const;

    game_object* parent_ = nullptr;
    scene* scene_ = nullptr;
    game_object* next_sibling_ = nullptr; // in the parent's list of children
    // Declared in this order, so that an object frees its components before its children,
    // each list first to last.
    ring_list<game_object, &game_object::next_sibling_> children_;
    ring_list<component, &component::next_> components_;
    vec3 position_{};
    vec3 euler_{};
    vec3 scale_{1, 1, 1};
    // The flags and the count share the word after the transform, which keeps an object in a
    // smaller allocation class: a long course holds a hundred thousand of them.
    bool active_self_ : 1 = true;
    bool active_in_hierarchy_ : 1 = false; // only ever true while in a world
    bool destroying_ : 1 = false;
    bool deferred_ : 1 = false; // a deferred_update on this object owes it frames
    std::uint32_t watchers_below_ : 28 = 0; // components on this object and below that watch the transform
};

} // namespace bl

namespace bl {

template <class T> T* game_object::get_component() const {
    for (component& c : components_)
        if (auto* t = component_cast<T>(c)) return t;
    return nullptr;
}

template <class T> T* game_object::find_in_children_active() const {
    if (!active_in_hierarchy_) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (const game_object& child : children_)
        if (T* t = child.find_in_children_active<T>()) return t;
    return nullptr;
}

template <class T> T* game_object::get_component_in_children() const { return find_in_children_active<T>(); }

template <class T> T* game_object::get_component_in_parent() const {
    for (const game_object* o = this; o; o = o->parent_)
        if (o->active_in_hierarchy_)
            if (T* t = o->get_component<T>()) return t;
    return nullptr;
}

template <class T> void game_object::get_components_in_children(std::vector<T*>& out) const {
    if (!active_in_hierarchy_) return;
    for (component& c : components_)
        if (auto* t = component_cast<T>(c)) out.push_back(t);
    for (const game_object& child : children_) child.get_components_in_children(out);
}

} // namespace bl
