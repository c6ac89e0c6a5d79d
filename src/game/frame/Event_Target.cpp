/*
 * Creates the two event maps on first need and counts their entries.
 */
#include "frame/Event_Target.h"

// An existing map is kept, so repeated calls lose no listeners.
void Event_Target::Init() {
    if (!eventDictionary) eventDictionary = std::make_unique<std::map<Key, Event_1p>>();
    if (!eventDictionary_np) eventDictionary_np = std::make_unique<std::map<Key, Event_0p>>();
}

// An event whose listeners were all removed still counts, since removal leaves its entry in the
// map.
size_t Event_Target::Event_Count() const {
    return (eventDictionary ? eventDictionary->size() : 0) + (eventDictionary_np ? eventDictionary_np->size() : 0);
}
