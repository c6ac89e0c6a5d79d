#pragma once
// Components: the behaviour attached to scene objects. The runtime calls the hooks in this
// order: awake (once, the first time the object is active in the hierarchy), on_enable (each
// time it becomes active), start (once, before its first update or fixed_update), update
// (every frame), fixed_update (every physics step), on_trigger_enter, on_disable (each time
// it stops being active, and before destruction), on_destroy.
//
// A component's subscriptions to listener lists can be held for it: those added through
// until_disabled() are removed right after its on_disable, those added through
// until_destroyed() right after its on_destroy.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/runtime/object_pool.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/subscriptions.h"

namespace bl {

class collider;
class game_object;
class world;
struct clock;

// A small number for each component class, handed out at start-up: what the world keeps by
// class (the first found, the rolls) it keeps in a vector by this number.
using component_kind = std::uint16_t;
component_kind next_component_kind();
template <class T> inline const component_kind component_kind_of = next_component_kind();

class component : public pooled {
public:
    virtual ~component() = default;
    component() = default;
    component(const component&) = delete;
    component& operator=(const component&) = delete;

    game_object& object() const { return *object_; }
    world& owner_world() const;
    const clock& time() const;
    // True between on_enable and on_disable.
    bool is_enabled() const { return enabled_; }

    // Components with a higher priority are created first when a scene is created. The
    // main scene's bootstrap uses it to fill the registry before anything else runs.
    virtual int creation_priority() const { return 0; }

    // Starts a routine hosted by this component; its first step runs inside this call.
    // A component whose object is inactive hosts nothing: the routine is dropped unrun.
    void start_routine(std::unique_ptr<routine> r);

protected:
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    // The runtime calls these on every component that has them. The empty ones say, when
    // first called, that the component has none, and the world stops calling them.
    virtual void update() { has_update_ = false; }
    virtual void fixed_update() { has_fixed_update_ = false; }
    virtual void on_disable() {}
    virtual void on_destroy() {}

    // While on, on_transform_changed is called whenever this object or one of its ancestors
    // is moved, turned or scaled (the physics keeps its colliders' world boxes this way).
    void watch_transform(bool on);
    virtual void on_transform_changed() {}
    // For subscriptions made in on_enable, and in awake, respectively. The world keeps them,
    // for the few components that subscribe at all, so they are reached from awake on.
    subscriptions& until_disabled();
    subscriptions& until_destroyed();

public:
    // Called by the physics when another collider starts to overlap one of this object's
    // triggers (or this object's trigger starts to overlap another collider).
    virtual void on_trigger_enter(collider& other) { (void)other; }

private:
    friend class world;
    friend class game_object;
    friend class deferred_update;
    // A deferred_update's (deferred_update.h): pays what it owes its object and says whether
    // it still defers; hears that something below its object now watches the transform.
    virtual bool settle_owed() { return false; }
    virtual void watched_below() {}
    game_object* object_ = nullptr;
    component* next_ = nullptr; // in its object's list of components
    // The flags fill one byte, and a derived class's first small fields the rest of the word
    // after it: a long course holds a hundred thousand components, most of them looks.
    bool awoken_ : 1 = false;
    bool enabled_ : 1 = false;
    bool started_ : 1 = false;
    bool dead_ : 1 = false; // on_destroy has run; removed from the world at the end of the frame
    bool has_update_ : 1 = true;
    bool has_fixed_update_ : 1 = true;
    bool watches_transform_ : 1 = false;
    bool subscribed_ : 1 = false; // the world holds subscriptions for it
};

// `c` (a component, or a world system) as a T, or nullptr when it is none. When T is final,
// nothing derives from it, so one comparison of c's dynamic type with T answers, where a
// dynamic_cast walks T's bases, comparing type names at each step in GCC's library. (The
// type is not kept in the component: a long course holds a hundred thousand, and a byte more
// moves the fields of most of them into a larger allocation.)
template <class T, class C> T* component_cast(C& c) {
    if constexpr (std::is_final_v<T>) {
        return typeid(c) == typeid(T) ? static_cast<T*>(&c) : nullptr;
    } else {
        return dynamic_cast<T*>(&c);
    }
}

} // namespace bl
