#include "gameplay/PlayerInteractions.h"

#include <algorithm>
#include <string>

#include "audio/Audio_Control.h"
#include "frame/Extensions.h"
#include "frame/Main_Game_Control.h"
#include "gameplay/Call_After.h"
#include "gameplay/Camera_Control.h"
#include "gameplay/Dollar.h"
#include "gameplay/Door.h"
#include "gameplay/PlayerContainer.h"
#include "gameplay/Player_Control.h"
#include "gameplay/Police.h"
#include "gameplay/RenderedPlayer.h"
#include "gameplay/Tags.h"
#include "input/Input_Control.h"
#include "level/Game_Control.h"
#include "level/wrapping_int.h"
#include "platform/anim/easing.h"
#include "platform/anim/tween.h"
#include "platform/physics/collider.h"
#include "platform/services/debug_log.h"
#include "shop/Shop_Control.h"

namespace {

bool Tagged(const bl::collider& c, std::string_view tag) { return c.object().tag == tag; }

// A child the finish must have (the loss scene, the car group, the win effect); a missing
// one is named in the log and skipped.
bl::game_object* Finish_Child(const bl::game_object& finish, int index) {
    if (index < finish.child_count()) return finish.child(index);
    bl::debug_log("Finish " + finish.path() + ": has no child [" + std::to_string(index) + "]");
    return nullptr;
}

void Mark_Finished(::Player_Control* player) {
    if (player && player->Container) player->Container->IsFinished = true;
}

} // namespace

// ---------------------------------------------------------------- lifecycle

void PlayerInteractions::on_enable() {
    if (GDG::Game_Control)
        GDG::Game_Control->Add_Level_Play_Listener(bl::callback::bind<&PlayerInteractions::Init>(this),
                                                   until_disabled());
    if (GDG::Input_Control)
        GDG::Input_Control->Add_Pointer_Down_Listener(Pointer_Callback::bind<&PlayerInteractions::PointerDown>(this),
                                                      until_disabled());
}

void PlayerInteractions::Init() {
    _appearance = object().get_component_in_children<::Appearance>();
    _animator = object().get_component_in_children<bl::animator>();
    _renderedPlayer = owner_world().first_on_roll<::RenderedPlayer>();
    _state = State::Walk;
    Polices.clear();
    Wear_Shop_Outfit();
    // The copy shows her as she starts, not in the level's default pieces.
    if (_renderedPlayer) _renderedPlayer->Dress_Like(*this);
    if (_appearance) _modelScale = _appearance->object().local_scale();
    Play("Idle");
    if (_dollarText) _dollarText->text = "0";
}

void PlayerInteractions::PointerDown(bl::vec2) {
    if (_once) return;
    Play("Walking");
    _once = true;
}

void PlayerInteractions::SetFollowingPoliceCount(std::int32_t value) {
    _followingPoliceCount = value;
    if (value == 0) _state = State::Walk;
}

void PlayerInteractions::Play(const char* state) {
    if (_animator) _animator->play(state);
}

// ---------------------------------------------------------------- outfit

namespace {

// The worn-piece field of a slot, for reading and for writing.
template <class Self> auto& Worn_Field(Self& self, DressType type) {
    switch (type) {
    case DressType::Top: return self.top;
    case DressType::Bottom: return self.bottom;
    case DressType::Shoes: return self.shoes;
    case DressType::Hair: break;
    }
    return self.hair;
}

} // namespace

bl::game_object* PlayerInteractions::Worn(DressType type) const { return Worn_Field(*this, type); }

void PlayerInteractions::SelectDress(::Door& door) {
    bl::game_object* piece = _appearance ? _appearance->Find_Piece(door.dressType, door.whatDress) : nullptr;
    if (!piece) {
        // A door naming no piece of the catalogue leaves her dressed as she is.
        bl::debug_log("Door " + door.object().path() + ": whatDress \"" + door.whatDress + "\" names no " +
                      Dress_Type_Name(door.dressType) + " piece of the player, keeps the one she wears");
        return;
    }
    Wear(door.dressType, *piece);
}

void PlayerInteractions::Wear(DressType type, bl::game_object& piece) {
    bl::game_object*& worn = Worn_Field(*this, type);
    if (worn) worn->set_active(false);
    piece.set_active(true);
    worn = &piece;
}

void PlayerInteractions::Wear_Shop_Outfit() {
    // The pieces of the shop items in use replace what the level dressed her in; a slot with
    // no item in use keeps the level's piece.
    if (!GDG::Shop_Control || !_appearance) return;
    for (DressType type : All_Dress_Types)
        if (bl::game_object* piece = GDG::Shop_Control->Get_Piece_In_Use(_appearance->Catalogue(type)))
            Wear(type, *piece);
}

// ---------------------------------------------------------------- contacts

void PlayerInteractions::on_trigger_enter(bl::collider& other) {
    // Each handler checks its own tag first, so a contact acts at most once.
    OnHitDoor(other);
    OnHitRadar(other);
    OnHitPolice(other);
    OnHitDollar(other);
    OnHitFinish(other);
}

void PlayerInteractions::OnHitDoor(bl::collider& other) {
    if (!Tagged(other, Tags::Door) || !_canHitDoor) return;
    // One door counts once, however many of its colliders she touches.
    _canHitDoor = false;
    Call_After(*this, bl::callback::bind<&PlayerInteractions::OpenDoorGate>(this), Door_Gate_Delay);
    ::Door* door = other.object().get_component<::Door>();
    if (!door) {
        bl::debug_log("Door " + other.object().path() + ": tagged Door but carries no Door");
        return;
    }
    door->PlayCabinAnimation();
    if (GDG::Audio_Control) {
        GDG::Audio_Control->Play_Door_Change();
        GDG::Audio_Control->Play_Haptic_Light();
    }
    Play("Jump");
    Call_After(*this, bl::callback::bind<&PlayerInteractions::SetAfterJumpAnim>(this), After_Jump_Delay);
    SelectDress(*door);
    Pop();
    // A meter at 0 or below stays where it is.
    if (_wantedRatio >= 1) {
        _wantedRatio -= door->ChangeRatio;
        Slide_Meter_To(static_cast<float>(_wantedRatio) / 100.0f);
        Siren(_wantedRatio >= Warning_From);
    }
}

void PlayerInteractions::OnHitRadar(bl::collider& other) {
    if (!Tagged(other, Tags::Radar)) return;
    if (_renderedPlayer) _renderedPlayer->ChangeAppearance();
    _wantedRatio = Full_Meter;
    Set_Meter_Now(1);
    Siren(true);
    if (GDG::Audio_Control) GDG::Audio_Control->Play_Radar();
    // Its buzz is a gameplay haptic, so it follows the vibration switch.
    if (_feedbacks) {
        _feedbacks->haptics_on = GDG::Audio_Control && GDG::Audio_Control->Haptics_On;
        _feedbacks->play();
    }
    if (GDG::Camera_Control)
        bl::shake_position(GDG::Camera_Control->object(), 0.2f, {1, 1, 1}, 10, /*randomness=*/90, /*fade_out=*/true);
}

void PlayerInteractions::OnHitPolice(bl::collider& other) {
    if (!Tagged(other, Tags::Police) || _wantedRatio <= Chase_Above) return;
    Play("Running");
    _state = State::Run;
    // Found before the zone goes: hidden objects are not searched.
    ::Police* officer = other.object().get_component_in_parent<::Police>();
    if (bl::game_object* zone_owner = other.object().parent()) zone_owner->set_active(false);
    if (officer) Polices.push_back(officer);
}

void PlayerInteractions::OnHitDollar(bl::collider& other) {
    if (!Tagged(other, Tags::Dollar)) return;
    bl::game_object& dollar = other.object();
    if (bl::particle_effect* effect = dollar.get_component_in_children<bl::particle_effect>()) {
        effect->detach();
        effect->play();
    }
    dollar.set_active(false);
    if (const ::Dollar* amount = dollar.get_component<::Dollar>()) _dollarAmount = Wrapping_Add(_dollarAmount, amount->Amount);
    if (_dollarText) _dollarText->text = std::to_string(_dollarAmount);
    if (GDG::Audio_Control) {
        GDG::Audio_Control->Play_Dollar();
        GDG::Audio_Control->Play_Haptic_Light();
    }
}

void PlayerInteractions::OnHitFinish(bl::collider& other) {
    if (!Tagged(other, Tags::Finish)) return;
    // The report goes to the player linked now, whatever happens in the meantime.
    ::Player_Control* player = GDG::Player_Control;
    Mark_Finished(player);
    Extensions::LoopAll(Polices, [](::Police* officer) { officer->object().set_active(false); });
    // A count that went below zero counts as no chaser.
    if (_followingPoliceCount <= 0) Win_At(other.object(), player);
    else Lose_At(other.object(), player);
}

void PlayerInteractions::Win_At(bl::game_object& finish, ::Player_Control* player) {
    _finishCar = Finish_Child(finish, 1);
    if (bl::game_object* celebration = Finish_Child(finish, 2)) {
        celebration->set_active(true);
        if (bl::particle_effect* effect = celebration->get_component_in_children<bl::particle_effect>()) effect->play();
    }
    object().set_active(false);
    // Hosted by the main control: this object has just been hidden.
    if (!GDG::MGC) return;
    GDG::MGC->Call_Delay(bl::callback::bind<&PlayerInteractions::PlayCarAnim>(this), Car_Anim_Delay);
    if (player) GDG::MGC->Call_Delay(bl::callback::bind<&Player_Control::Level_Completed>(player), Win_Report_Delay);
}

void PlayerInteractions::Lose_At(bl::game_object& finish, ::Player_Control* player) {
    if (bl::game_object* defeat = Finish_Child(finish, 0)) {
        const bl::vec3 own = defeat->local_position();
        defeat->set_local_position({object().local_position().x, own.y, own.z});
        defeat->set_active(true);
    }
    Play("Defeat");
    if (GDG::MGC && player)
        GDG::MGC->Call_Delay(bl::callback::bind<&Player_Control::Level_Failed>(player), Loss_Report_Delay);
}

void PlayerInteractions::PlayCarAnim() {
    if (!_finishCar) return;
    if (bl::animator* car = _finishCar->get_component_in_children<bl::animator>()) car->play("Car_Anim");
}

// ---------------------------------------------------------------- display

void PlayerInteractions::Siren(bool warning) {
    // The warning light is the sixth child of the slider's parent.
    if (!_wantedRatioSlider) return;
    bl::game_object* meter = _wantedRatioSlider->object().parent();
    bl::game_object* light = meter && meter->child_count() > 5 ? meter->child(5) : nullptr;
    bl::animator* siren = light ? light->get_component<bl::animator>() : nullptr;
    if (!siren) {
        bl::debug_log("PlayerInteractions " + object().path() + ": the slider's parent has no warning light at [5]");
        return;
    }
    siren->set_bool("_isWarning", warning);
}

void PlayerInteractions::Slide_Meter_To(float fill) {
    if (!_wantedRatioSlider) return;
    _meterFrom = _wantedRatioSlider->fill_amount;
    _meterTo = fill;
    _meterSlideTime = 0;
}

void PlayerInteractions::Set_Meter_Now(float fill) {
    if (!_wantedRatioSlider) return;
    _wantedRatioSlider->fill_amount = _meterTo = fill;
    _meterSlideTime = Meter_Slide_Duration;
}

void PlayerInteractions::update() {
    if (!_wantedRatioSlider || _meterSlideTime >= Meter_Slide_Duration) return;
    _meterSlideTime = std::min(_meterSlideTime + time().delta, Meter_Slide_Duration);
    const float share = bl::eased(bl::ease::out_quad, _meterSlideTime / Meter_Slide_Duration);
    _wantedRatioSlider->fill_amount = _meterFrom + (_meterTo - _meterFrom) * share;
}

// A new pop replaces one still running; the last one always settles her back.
void PlayerInteractions::Pop() {
    if (!_appearance) return;
    bl::tween_scale(_appearance->object(), _modelScale * Pop_Scale, Pop_Grow_Duration, bl::ease::out_quad,
                    bl::callback::bind<&PlayerInteractions::Settle_Pop>(this));
}

void PlayerInteractions::Settle_Pop() {
    if (_appearance) bl::tween_scale(_appearance->object(), _modelScale, Pop_Settle_Duration, bl::ease::out_back);
}

void PlayerInteractions::SetAfterJumpAnim() {
    // A catch or a lost finish during the jump has played her end pose ("Knee", "Defeat"),
    // which stays: she no longer walks or runs once finished.
    const ::Player_Control* player = GDG::Player_Control;
    if (player && player->Container && player->Container->IsFinished) return;
    Play(_state == State::Run ? "Running" : "Walking");
}
