#pragma once
// Listener lists: callbacks called in the order they were added, under rules each list
// states when it is made. Callbacks compare by object and operation (callback.h), so a
// subscriber removes a freshly made callback equal to the one it added.
//
//   bl::listener_list<bl::callback> ticks{{bl::on_duplicate::ignore, bl::on_remove::first_equal,
//                                          bl::on_pass::live_list}};
//   ticks.add(bl::callback::bind<&Police::FixedTick>(this));
//   ticks.call();
#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace bl {

// Adding a callback the list already holds: it stands twice (and is called twice), or
// nothing happens.
enum class on_duplicate { keep, ignore };
// Removing takes out the first or the last equal callback; nothing when there is none.
enum class on_remove { first_equal, last_equal };
// A pass calls, by index, the live list, reading its length again before each call: a
// listener added during the pass is called in it, and one that removes itself or an earlier
// entry makes the next one miss the pass. Or it calls a snapshot taken when the pass began:
// changes apply from the next pass.
enum class on_pass { live_list, snapshot };

struct listener_rules {
    on_duplicate duplicates;
    on_remove removal;
    on_pass pass;
};

// A callback's identity, whatever its arguments: one kind of key for every list.
struct listener_key {
    const void* object;
    void (*operation)();
    bool operator==(const listener_key&) const = default;
};
struct listener_key_hash {
    std::size_t operator()(const listener_key& k) const {
        return std::hash<const void*>()(k.object) ^ (std::hash<void (*)()>()(k.operation) * 31);
    }
};

template <class Callback> class listener_list {
public:
    explicit listener_list(listener_rules rules) : rules_(rules) {}

    void add(Callback c) {
        if (rules_.duplicates == on_duplicate::ignore && contains(c)) return;
        listeners_.push_back(c);
        ++counts_[key_of(c)];
    }

    void remove(Callback c) {
        const auto count = counts_.find(key_of(c));
        if (count == counts_.end()) return;
        if (--count->second == 0) counts_.erase(count);
        if (rules_.removal == on_remove::first_equal) {
            listeners_.erase(std::find(listeners_.begin(), listeners_.end(), c));
        } else {
            listeners_.erase(std::next(std::find(listeners_.rbegin(), listeners_.rend(), c)).base());
        }
    }

    // One pass over the listeners with `args`; unset callbacks are skipped.
    template <class... Args> void call(const Args&... args) {
        if (rules_.pass == on_pass::snapshot) {
            const std::vector<Callback> snapshot = listeners_;
            for (const Callback& listener : snapshot) listener.invoke_if_set(args...);
            return;
        }
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            const Callback listener = listeners_[i]; // the call may grow the list
            listener.invoke_if_set(args...);
        }
    }

    bool contains(Callback c) const { return counts_.contains(key_of(c)); }
    std::size_t size() const { return listeners_.size(); }
    bool empty() const { return listeners_.empty(); }

private:
    static listener_key key_of(const Callback& c) {
        return {c.object(), reinterpret_cast<void (*)()>(c.operation())};
    }

    listener_rules rules_;
    std::vector<Callback> listeners_;
    // How often each callback stands in the list: a long list (a level's thousands of doors
    // and officers) answers whether it holds one without a walk.
    std::unordered_map<listener_key, std::size_t, listener_key_hash> counts_;
};

} // namespace bl
