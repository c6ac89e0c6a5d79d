#include "ui/Game_Screen.h"

#include <algorithm>
#include <string>

#include "frame/GDG.h"
#include "gameplay/Player_Control.h"
#include "gameplay/Tags.h"
#include "level/Game_Control.h"
#include "level/Level_Control.h"
#include "ui/Level_Label.h"
#include "ui/Progress_Bar.h"

namespace {

void Set_Shown(bl::game_object* button, bool shown) {
    if (button) button->set_active(shown);
}

// What each of the three optional buttons does: showing stores the callback, a click runs
// the stored one (kept from an earlier showing when none was given since) and hides the
// button.
void Show_Button(bl::game_object* button, bl::callback& stored, bl::callback clicked) {
    stored = clicked;
    Set_Shown(button, true);
}

void Click_Button(bl::game_object* button, const bl::callback& stored) {
    stored.invoke_if_set();
    Set_Shown(button, false);
}

// The level scene's first object tagged Finish, depth first in root order.
bl::game_object* Find_Finish(const ::Level_Control* level) {
    const bl::scene* course = level ? level->object().owner_scene() : nullptr;
    return course ? course->find_tagged(Tags::Finish) : nullptr;
}

} // namespace

void Game_Screen::Show() {
    object().set_active(true);
    if (Level_Text) Level_Text->text = Level_Label();
    if (Progress_Bar) {
        Progress_Bar->Show();
        Track_Progress();
    }
}

void Game_Screen::update() { Track_Progress(); }

// She starts at the level control's origin, where every level scene puts its player, and
// the bar is full when she reaches the finish line.
void Game_Screen::Track_Progress() {
    const ::Level_Control* level = GDG::Level_Control;
    const ::Player_Control* player = GDG::Player_Control;
    if (!Progress_Bar || !player) return;
    const bl::game_object* finish = Finish_Line(level);
    if (!finish) return;
    const float start = level->object().world_position().z;
    const float length = finish->world_position().z - start;
    if (length <= 0) return;
    const float walked = player->object().world_position().z - start;
    Progress_Bar->Set_Progress(std::clamp(walked / length, 0.0f, 1.0f));
}

// The finish is looked up again for another level and whenever objects joined the scenes or
// were freed, so nothing is kept of a level scene that may since have been unloaded, and a
// frame in play does not search the whole course.
const bl::game_object* Game_Screen::Finish_Line(const ::Level_Control* level) {
    const std::uint64_t now = owner_world().structure_changes();
    if (level != _finishOf || now != _finishFoundAt) {
        _finish = Find_Finish(level);
        _finishOf = level;
        _finishFoundAt = now;
    }
    return _finish;
}

void Game_Screen::Hide() { object().set_active(false); }

void Game_Screen::Update_Screen() {
    if (!Coins_Indicator || !GDG::Game_Control) return;
    Coins_Indicator->text = std::to_string(GDG::Game_Control->Coins);
}

void Game_Screen::Show_Rotate_Button(bl::callback rotate_clicked) {
    Show_Button(Rotate_Button, Rotate_Clicked_Callback, rotate_clicked);
}
void Game_Screen::Hide_Rotate_Button() { Set_Shown(Rotate_Button, false); }
void Game_Screen::Rotate_Button_Clicked() { Click_Button(Rotate_Button, Rotate_Clicked_Callback); }

void Game_Screen::Show_Next_Button(bl::callback next_clicked) {
    Show_Button(Next_Button, Next_Clicked_Callback, next_clicked);
}
void Game_Screen::Hide_Next_Button() { Set_Shown(Next_Button, false); }
void Game_Screen::Next_Button_Clicked() { Click_Button(Next_Button, Next_Clicked_Callback); }

void Game_Screen::Show_Start_Button(bl::callback tap_to_start_clicked) {
    Show_Button(Tap_To_Start_Button, Tap_To_Start_Clicked_Callback, tap_to_start_clicked);
}
void Game_Screen::Hide_Start_Button() { Set_Shown(Tap_To_Start_Button, false); }
void Game_Screen::Start_Button_Clicked() { Click_Button(Tap_To_Start_Button, Tap_To_Start_Clicked_Callback); }
