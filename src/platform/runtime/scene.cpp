/*
 * Finds a scene's objects by root name, path or tag, and adds and frees its roots. While the
 * world's structure count equals the one stored at joining, find_tagged answers from the short
 * list note_tag built; otherwise it walks the tree. The scene owns its roots, so removing one
 * frees its subtree.
 */
#include "platform/runtime/scene.h"

#include "platform/runtime/world.h"

namespace bl {

scene::~scene() = default;

game_object* scene::find_root(std::string_view root_name) const {
    for (const auto& r : roots_)
        if (r->name == root_name) return r.get();
    return nullptr;
}

game_object* scene::find_path(std::string_view path) const {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    game_object* current = nullptr;
    // "/A/B" takes A from the roots, then B from A's children. "/A/" also gives A, as nothing is
    // left after the slash, and "/" gives nullptr.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        current = current ? current->find_child(part) : find_root(part);
        if (!current) return nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return current;
}

game_object* scene::add_root(std::unique_ptr<game_object> object) {
    game_object* raw = object.get();
    raw->parent_ = nullptr;
    roots_.push_back(std::move(object));
    if (world_) {
        // Joining may run awake and on_enable at once, so the whole subtree learns its scene
        // first.
        raw->set_scene_recursive(this);
        world_->joined(*raw);
    }
    return raw;
}

namespace {

game_object* first_tagged_below(game_object& root, std::string_view tag) {
    if (root.tag == tag) return &root;
    for (game_object& child : root.children())
        if (game_object* found = first_tagged_below(child, tag)) return found;
    return nullptr;
}

} // namespace

game_object* scene::find_tagged(std::string_view tag) const {
    if (world_ && tags_noted_at_ == world_->structure_changes()) {
        for (game_object* o : first_tagged_)
            if (o->tag == tag) return o;
        return nullptr;
    }
    for (const auto& r : roots_)
        if (game_object* found = first_tagged_below(*r, tag)) return found;
    return nullptr;
}

void scene::note_tag(game_object& object) {
    // Objects arrive in hierarchy order, so keeping the earlier one matches the depth-first walk.
    for (const game_object* o : first_tagged_)
        if (o->tag == object.tag) return;
    first_tagged_.push_back(&object);
}

void scene::remove_root(game_object* object) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == object) {
            roots_.erase(it);
            return;
        }
}

} // namespace bl
