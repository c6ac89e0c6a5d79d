#pragma once
// A small publish/subscribe hub keyed by enumeration values. Events with a payload and
// events without one never mix, and a key is its enumeration type plus its value, so equal
// numbers of two enumerations name two events.
//
// Listeners added twice are called twice and taken out one per Off_Event. An emission calls
// the listeners present when it began: subscriptions changed by a listener apply from the
// next emission on.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/runtime/runtime.h"

struct Event_Payload {
    std::int32_t i1 = 0;
    std::string s1;

    explicit Event_Payload(std::int32_t i) : i1(i) {}
    explicit Event_Payload(std::string s) : s1(std::move(s)) {}
    Event_Payload(std::int32_t i, std::string s) : i1(i), s1(std::move(s)) {}
};

using Event_1p = bl::listener_list<bl::callback1<Event_Payload>>;
using Event_0p = bl::listener_list<bl::callback>;

class Event_Target final : public bl::component {
public:
    template <class E> void On_Event(E eventName, bl::callback1<Event_Payload> listener) {
        Init();
        event_of(*eventDictionary, key_of(eventName)).add(listener);
    }
    template <class E> void On_Event(E eventName, bl::callback listener) {
        Init();
        event_of(*eventDictionary_np, key_of(eventName)).add(listener);
    }
    template <class E> void Off_Event(E eventName, bl::callback1<Event_Payload> listener) {
        Init();
        remove_from(*eventDictionary, key_of(eventName), listener);
    }
    template <class E> void Off_Event(E eventName, bl::callback listener) {
        Init();
        remove_from(*eventDictionary_np, key_of(eventName), listener);
    }
    template <class E> void Emit_Event(E eventName, const Event_Payload& param1) {
        Init();
        auto it = eventDictionary->find(key_of(eventName));
        if (it != eventDictionary->end()) it->second.call(param1);
    }
    template <class E> void Emit_Event(E eventName) {
        Init();
        auto it = eventDictionary_np->find(key_of(eventName));
        if (it != eventDictionary_np->end()) it->second.call();
    }

    // Creates either map that does not exist yet.
    void Init();

    // Number of events (with and without payload) that have an entry; for tests.
    size_t Event_Count() const;

private:
    using Key = std::pair<std::type_index, std::int64_t>;

    template <class E> static Key key_of(E e) {
        static_assert(std::is_enum_v<E>, "event keys are enumeration values");
        return {std::type_index(typeid(E)), static_cast<std::int64_t>(e)};
    }
    // Every event, of both kinds, keeps these rules.
    static constexpr bl::listener_rules Event_Rules{bl::on_duplicate::keep, bl::on_remove::first_equal,
                                                    bl::on_pass::snapshot};

    template <class List> static List& event_of(std::map<Key, List>& map, const Key& key) {
        return map.try_emplace(key, Event_Rules).first->second;
    }
    template <class List, class L> static void remove_from(std::map<Key, List>& map, const Key& key, const L& listener) {
        auto it = map.find(key);
        if (it != map.end()) it->second.remove(listener);
    }

    std::unique_ptr<std::map<Key, Event_1p>> eventDictionary;
    std::unique_ptr<std::map<Key, Event_0p>> eventDictionary_np;
};
