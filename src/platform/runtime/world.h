#pragma once
// The world: the loaded scenes, the clocks, the routines and the frame loop.
//
// One frame, in this order:
//   1. input: each system's input step (the UI routes pointer reports);
//   2. fixed steps, each: fixed_update of every active component, each system's physics
//      step, then routines waiting for the physics step;
//   3. start of components not yet started, then update of every active component;
//   4. routines whose timed wait has elapsed or whose operation is done, then each
//      system's late step (tweens, animation controllers, particle effects);
//   5. scene operations requested in earlier frames complete: unloads (the scenes' objects
//      are destroyed and removed, with every object destroyed so far in the frame), then
//      loads with their scene-loaded notification; objects destroyed during the
//      notification are removed after it.
// Rendering, where there is any, is the host's business after frame() returns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/callback.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/host_services.h"
#include "platform/runtime/listener_list.h"
#include "platform/runtime/object.h"
#include "platform/runtime/object_template.h"
#include "platform/runtime/random.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/subscriptions.h"

namespace bl {

// A part of the runtime that runs at fixed points of the frame (physics, tweens, UI input).
class world_system {
public:
    virtual ~world_system() = default;
    virtual void input_step() {}
    virtual void physics_step(float fixed_delta) { (void)fixed_delta; }
    virtual void late_step(float delta) { (void)delta; }
};

// Where scenes loaded by name come from (the scene files). On failure it returns nullptr
// and one error line.
class scene_source {
public:
    virtual ~scene_source() = default;
    virtual std::unique_ptr<scene> build_scene(std::string_view name, std::string& error) = 0;
};

struct world_config {
    float fixed_delta = 0.02f;
    int max_physics_steps = 8; // per frame, so a long pause does not spiral
    std::uint64_t seed = 1;
};

// True for the names scenes may have: letters, digits and '_', at least one character.
bool is_identifier(std::string_view name);

class deferred_update;

class world {
public:
    explicit world(world_config config = {});
    ~world();
    world(const world&) = delete;
    world& operator=(const world&) = delete;

    // The host's services (store, audio, haptics, analytics), set up by the host.
    host_services services;

    // Clocks and randomness.
    const clock& time() const { return clock_; }
    void set_time_scale(float scale) { clock_.time_scale = scale; }
    random_source& random() { return random_; }

    // Systems, owned by the world, run in the order they were added.
    template <class T, class... A> T& add_system(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        systems_.push_back(std::move(s));
        return ref;
    }
    // A final class is matched by its exact type, without a dynamic_cast walking its bases:
    // every collider, animator and particle effect of a level asks for its system once.
    template <class T> T* find_system() const {
        for (const auto& s : systems_)
            if (auto* t = component_cast<T>(*s)) return t;
        return nullptr;
    }

    // Scenes. The main scene is created inside this call.
    scene& load_main_scene(std::unique_ptr<scene> s);
    scene* main_scene() const { return main_scene_; }
    void set_scene_source(scene_source* source) { source_ = source; }
    // Adds a scene by name; it completes at the scene step of a later frame. A name that is
    // not an identifier is refused: nullptr and a run failure. A scene the source cannot
    // build is a run failure too: its operation reports failed.
    std::shared_ptr<const async_op> load_scene_additive(std::string_view name);
    std::shared_ptr<const async_op> unload_scene(scene& s);
    int scene_count() const { return static_cast<int>(scenes_.size()); }
    scene* scene_at(int index) const { return scenes_[static_cast<size_t>(index)].get(); }
    void add_scene_loaded_listener(callback1<scene*> cb);
    void remove_scene_loaded_listener(callback1<scene*> cb);

    // The game cannot go on (a scene it asked for will never come): logs the line and keeps
    // the first one, which the hosts check after each frame to end the run with it.
    void fail_run(std::string line);
    const std::string& run_failure() const { return run_failure_; }

    // Rolls: the enabled components of a class that something must reach all at once (every
    // officer celebrates a catch), at the cost of those on the roll, not of what the scenes
    // hold. A member joins in its on_enable and leaves in its on_disable, keeping the place it
    // is given. The roll is in no particular order.
    template <class T> void join_roll(T& member, std::size_t& place) { join_roll(component_kind_of<T>, member, place); }
    template <class T> void leave_roll(const T&, std::size_t place) { leave_roll(component_kind_of<T>, place); }
    template <class T> std::vector<T*> roll() const {
        std::vector<T*> members;
        if (component_kind_of<T> < rolls_.size())
            for (const roll_entry& e : rolls_[component_kind_of<T>]) members.push_back(static_cast<T*>(e.member));
        return members;
    }

    // The member of T's roll that comes first in hierarchy order, or nullptr. For a class whose
    // components all join its roll, this is find_first<T>'s answer between hooks (inside a
    // batch of creations, one awoken but not yet enabled is on no roll), at the cost of the
    // members: a long course is not walked to find its one rendered player.
    template <class T> T* first_on_roll() const {
        if (component_kind_of<T> >= rolls_.size()) return nullptr;
        component* first = nullptr;
        for (const roll_entry& e : rolls_[component_kind_of<T>])
            if (!first || comes_before(e.member->object(), first->object())) first = e.member;
        return static_cast<T*>(first);
    }

    // First component of type T in all loaded scenes, active objects only, hierarchy order.
    // The answer is kept while nothing joins, leaves or changes its active state: a level's
    // thousands of officers each ask for the one player when play starts.
    template <class T> T* find_first() const {
        if (component_kind_of<T> >= first_found_.size()) first_found_.resize(component_kind_of<T> + 1u);
        found_first& kept = first_found_[component_kind_of<T>];
        if (kept.structure != structure_changes() || kept.activation != activation_changes_) {
            T* found = nullptr;
            for (const auto& s : scenes_)
                if ((found = s->find_first<T>())) break;
            kept = {structure_changes(), activation_changes_, found};
        }
        return static_cast<T*>(kept.found);
    }

    // Objects.
    // Builds the template under `parent` at a world position and rotation; the new
    // object's awake and on_enable run inside this call.
    game_object* instantiate(const object_template& t, game_object& parent, vec3 world_position,
                             vec3 world_euler = {});
    // Disables the object at once and removes it, with its children, at the end of the frame.
    void destroy(game_object& object);

    // Counts that grow when objects change their active state (self or in the hierarchy) or
    // join a world, and when destroyed objects are freed: what keeps an eye on a few objects
    // looks again only when these have moved.
    std::uint64_t activation_changes() const { return activation_changes_; }
    std::uint64_t removals() const { return removals_; }
    // Grows when objects join a scene of this world, components join its objects, or destroyed
    // ones are freed: an object found by a search of the scenes stays the answer while it
    // stands still.
    std::uint64_t structure_changes() const { return joins_ + removals_; }
    // True when `a` comes before `b` in hierarchy order: scenes in load order, then roots in
    // order, then depth first. Both must be in this world's scenes.
    bool comes_before(const game_object& a, const game_object& b) const;

    // Deferred updates (deferred_update.h). The last frame whose update pass has gone past
    // the component's place in the update order.
    std::int64_t updates_done(std::uint64_t serial) const;
    // f(delta, count) for the frames after `after` through `through`, in order: runs of
    // frames with the same delta.
    template <class F> void each_frame_delta(std::int64_t after, std::int64_t through, F f) const;

    // Runs one frame of `delta` seconds of unscaled frame time; real time advances by
    // `real_delta` (the headless host passes the same value, the windowed hosts the wall clock).
    void frame(float delta, float real_delta);
    void frame(float delta) { frame(delta, delta); }

private:
    friend class component;
    friend class game_object;
    friend class scene;
    friend class deferred_update;

    struct routine_entry {
        component* host;
        std::unique_ptr<routine> body;
        wait next;
        std::int64_t frame_requested = 0;
        std::int64_t step_requested = 0;
        double wake_time = 0;
        bool alive = true;
    };
    // A component with an update, and its serial: its place in the order of awakening, which
    // is the update order (deferred updates compare places with it).
    struct updater {
        component* c;
        std::uint64_t serial;
    };
    // Frames from first_frame on had this delta, up to the next run's first frame.
    struct delta_run {
        std::int64_t first_frame;
        float delta;
    };
    struct pending_load {
        std::string name;
        std::shared_ptr<async_op> op;
        std::int64_t frame_requested;
    };
    struct pending_unload {
        scene* target;
        std::shared_ptr<async_op> op;
        std::int64_t frame_requested;
    };

    // The subscriptions components hold until disabled or destroyed (component.h).
    struct held_subscriptions {
        subscriptions until_disabled;
        subscriptions until_destroyed;
    };
    held_subscriptions& held_for(component& c);
    void drop_until_disabled(component& c);
    void drop_until_destroyed(component& c);

    // Activation.
    void joined(game_object& object);       // a subtree entered the world
    void refresh_activation(game_object& object);
    void collect_changes(game_object& object, bool parent_active, std::vector<component*>& on,
                         std::vector<component*>& off);
    // The components of a scene joining the world, in hierarchy order, and whether their
    // creation priorities keep that order as it is.
    struct joining_batch {
        std::vector<component*> on;
        int last_priority = std::numeric_limits<int>::max();
        bool in_creation_order = true;
    };
    void join_scene(scene& s);
    void collect_joining(game_object& object, scene& s, bool parent_active, joining_batch& batch);
    static void put_in_creation_order(std::vector<component*>& on);
    void enable_all(std::vector<component*>& on);
    void enable_in_order(const std::vector<component*>& on);
    void disable_all(const std::vector<component*>& off);

    // Routines.
    void start_routine(component& host, std::unique_ptr<routine> r);
    void run_step(routine_entry& e);
    void cancel_routines(const component& host);
    template <class Ready> void resume_routines(Ready ready);

    // Deferred updates.
    void log_delta();
    void list_deferred(deferred_update& d);
    void resume_updates(deferred_update& d);
    void take_back_resumed();
    void settle_all_deferred();

    // Frame phases.
    void physics_step();
    void update_components();
    template <class Entry, class Hook, class Has>
    static void call_each(std::vector<Entry>& list, size_t count, Hook hook, Has has);
    template <class Entry> static void give_back_room(std::vector<Entry>& list);
    template <class Entry> static void make_room(std::vector<Entry>& list, std::size_t joining);
    static const component& subject(const component* c) { return *c; }
    static const component& subject(const updater& u) { return *u.c; }
    void complete_scene_operations();
    void remove_destroyed();
    static void mark_destroying(game_object& o);

    world_config config_;
    clock clock_;
    random_source random_;
    double accumulator_ = 0;
    std::vector<std::unique_ptr<world_system>> systems_;
    std::vector<std::unique_ptr<scene>> scenes_;
    scene* main_scene_ = nullptr;
    scene_source* source_ = nullptr;
    std::string run_failure_;
    // Awoken components in creation order: those not started yet, and those that have an
    // update or a fixed_update (as far as the world knows: until the empty hook says not).
    std::vector<component*> starting_;
    std::vector<updater> updating_; // in the order of their serials
    std::vector<component*> fixed_updating_;
    std::vector<std::unique_ptr<routine_entry>> routines_;
    std::unordered_map<const component*, held_subscriptions> held_;
    struct found_first {
        std::uint64_t structure = ~std::uint64_t{0}, activation = 0; // when it was found
        void* found = nullptr;
    };
    mutable std::vector<found_first> first_found_; // by component_kind
    struct roll_entry {
        component* member;
        std::size_t* place; // the member's, kept up to date when it moves
    };
    std::vector<std::vector<roll_entry>> rolls_; // by component_kind
    void join_roll(component_kind kind, component& member, std::size_t& place);
    void leave_roll(component_kind kind, std::size_t place);
    std::vector<pending_load> loads_;
    std::vector<pending_unload> unloads_;
    std::vector<game_object*> destroy_queue_;
    listener_list<callback1<scene*>> scene_loaded_listeners_{
        {on_duplicate::keep, on_remove::first_equal, on_pass::live_list}};
    std::uint64_t activation_changes_ = 0;
    std::uint64_t removals_ = 0;
    std::uint64_t joins_ = 0;

    // The serials handed out so far, and where the update pass is.
    std::uint64_t awakened_ = 0;
    bool in_update_pass_ = false;
    std::uint64_t pass_at_ = 0;  // the serial of the component being updated
    std::uint64_t pass_end_ = 0; // components from this serial on joined after the pass began
    std::int64_t updated_frame_ = 0; // the last frame whose update pass is over
    // What deferred updates need: the deltas of the frames they may still owe, those that may
    // owe (some of them perhaps no longer do), and those to go back into the update list.
    std::vector<delta_run> deltas_;
    std::vector<deferred_update*> deferred_;
    std::vector<deferred_update*> resuming_;
};

template <class F> void world::each_frame_delta(std::int64_t after, std::int64_t through, F f) const {
    auto run = std::upper_bound(deltas_.begin(), deltas_.end(), after + 1,
                                [](std::int64_t frame, const delta_run& r) { return frame < r.first_frame; });
    if (run != deltas_.begin()) --run;
    for (std::int64_t from = after + 1; from <= through && run != deltas_.end(); ++run) {
        const std::int64_t end = std::next(run) == deltas_.end() ? through : std::min(through, std::next(run)->first_frame - 1);
        if (end < from) continue;
        f(run->delta, end - from + 1);
        from = end + 1;
    }
}

} // namespace bl
