/*
 * Shows first-time hints during play. Level start may bring up the swipe hint, which the first
 * drag or the level's stop takes down. The slow update drives the other hints: Look_Ahead searches
 * the course ahead for a door, radar or police object, shows the matching line once and takes it
 * down when its time is over. Shown mirrors the store's flags, so a hint already given stays away
 * in later sessions.
 */
#include "ui/Tutorial_Control.h"

#include "gameplay/Player_Control.h"
#include "gameplay/Tags.h"
#include "input/Input_Control.h"
#include "level/Game_Control.h"
#include "level/Level_Control.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/services/key_value_store.h"
#include "ui/Tutorial_Elements.h"
#include "ui/UI_Control.h"

namespace {

using Pointer_Callback = bl::callback1<bl::vec2>;

::Tutorial_Elements* Hints() { return GDG::UI_Control ? GDG::UI_Control->Tutorial_Elements : nullptr; }

} // namespace

void Tutorial_Control::on_enable() {
    Read_Shown();
    if (::Game_Control* game = GDG::Game_Control) {
        game->Add_Level_Play_Listener(bl::callback::bind<&Tutorial_Control::Level_Started>(this), until_disabled());
        game->Add_Level_Stop_Listener(bl::callback::bind<&Tutorial_Control::Level_Stopped>(this), until_disabled());
        game->Add_Slow_Update_Listener(bl::callback::bind<&Tutorial_Control::Look_Ahead>(this), until_disabled());
    }
    if (::Input_Control* input = GDG::Input_Control)
        input->Add_Drag_Listener(Pointer_Callback::bind<&Tutorial_Control::Dragged>(this), until_disabled());
}

void Tutorial_Control::Level_Started() {
    Read_Shown();
    const bool first_level = GDG::Game_Control && GDG::Game_Control->Current_Level_Index == 0;
    // Swiped is not written to the store here, unlike the flags in Shown.
    if (first_level && !Swiped)
        if (::Tutorial_Elements* hints = Hints()) hints->Show_Swipe_Freely();
}

void Tutorial_Control::Level_Stopped() {
    if (::Tutorial_Elements* hints = Hints()) hints->Hide_Swipe_Freely();
    Hide_Hint();
}

void Tutorial_Control::Dragged(bl::vec2) {
    if (Swiped) return;
    Swiped = true;
    if (::Tutorial_Elements* hints = Hints()) hints->Hide_Swipe_Freely();
}

void Tutorial_Control::Look_Ahead() {
    // A negative Hint_Until means no hint is up. While one is up nothing is searched, so hints
    // never replace each other, and the next can come no sooner than the tick after the hide.
    if (Hint_Until >= 0) {
        if (time().game_time >= Hint_Until) Hide_Hint();
        return;
    }
    bl::key_value_store* store = owner_world().services.store;
    // Without a store a hint could not be remembered as shown, so none is given.
    if (!store) return;
    // Tags, lines, Shown and Shown_Keys share one index, so their order must match. It is also the
    // priority: with a door and a radar both in reach, the door's line comes first and the radar
    // waits for a later tick.
    const std::array<std::string_view, 3> tags = {Tags::Door, Tags::Radar, Tags::Police};
    const std::array<const std::string*, 3> lines = {&Door_Hint, &Radar_Hint, &Police_Hint};
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (Shown[i] || !Comes_Up(tags[i])) continue;
        // Marked in memory as well as in the store, because Look_Ahead tests only the copy in
        // memory.
        Shown[i] = true;
        store->set_int(Shown_Keys[i], 1);
        Show_Hint(*lines[i]);
        return;
    }
}

// The store is read when the control is enabled and at each level's start, not at every tick:
// only this control writes these keys.
void Tutorial_Control::Read_Shown() {
    const bl::key_value_store* store = owner_world().services.store;
    for (std::size_t i = 0; i < Shown_Keys.size(); ++i) Shown[i] = store && store->get_int(Shown_Keys[i]) != 0;
}

// Whether an active course object of that tag, with a collider, lies ahead of her within
// Hint_Distance. The physics holds every active collider and finds those near a stretch of
// the course, so a long level costs what is near her.
bool Tutorial_Control::Comes_Up(std::string_view tag) const {
    const ::Level_Control* level = GDG::Level_Control;
    const ::Player_Control* player = GDG::Player_Control;
    const bl::scene* course = level ? level->object().owner_scene() : nullptr;
    const bl::physics_world* physics = owner_world().find_system<bl::physics_world>();
    if (!course || !player || !physics) return false;
    const float at = player->object().world_position().z;
    bool found = false;
    physics->visit_near_origins(at, at + Hint_Distance, [&](const bl::collider& c) {
        const bl::game_object& o = c.object();
        // Returning true continues the visit and false ends it, so the search stops at the first
        // match.
        if (o.owner_scene() != course || o.tag != tag) return true;
        // Measured again from the object's own position, and only what is strictly ahead counts:
        // with her at z 40, an object at 38 gives -2 and is passed over.
        const float ahead = o.world_position().z - at;
        found = ahead > 0 && ahead <= Hint_Distance;
        return !found;
    });
    return found;
}

void Tutorial_Control::Show_Hint(const std::string& line) {
    if (Hint_Text) Hint_Text->text = line;
    if (Hint) Hint->set_active(true);
    Hint_Until = time().game_time + Hint_Seconds;
}

void Tutorial_Control::Hide_Hint() {
    if (Hint) Hint->set_active(false);
    Hint_Until = -1;
}
