#pragma once
// The player's reaction to the course: doors change an outfit piece and lower the wanted
// meter, radars fill it again, police zones start a chase while she is wanted, dollars add
// to a counter, and the finish ends the level: won when no officer chases her, else lost.
// It owns the meter and its display, the count of chasing officers, the worn outfit and
// the player's animation states.
#include <cstdint>
#include <vector>

#include "gameplay/Appearance.h"
#include "platform/anim/animator.h"
#include "platform/anim/feedback_player.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

class Door;
class Police;
class RenderedPlayer;
class Player_Control;

class PlayerInteractions final : public bl::component {
public:
    enum class State { Walk = 0, Run = 1 };

    // Authored: the pieces worn at the start, the meter's slider, the dollar text and the
    // feedback played at a radar.
    bl::game_object* hair = nullptr;
    bl::game_object* top = nullptr;
    bl::game_object* bottom = nullptr;
    bl::game_object* shoes = nullptr;
    bl::ui_image* _wantedRatioSlider = nullptr;
    bl::ui_text* _dollarText = nullptr;
    bl::feedback_player* _feedbacks = nullptr;

    // Officers whose detection zone she entered while wanted; hidden at the finish.
    std::vector<::Police*> Polices;

    // Thresholds of the meter.
    static constexpr std::int32_t Full_Meter = 100;
    static constexpr std::int32_t Chase_Above = 50;  // a zone starts a chase above this
    static constexpr std::int32_t Warning_From = 60; // a door leaves the siren on from here
    // Delays, in seconds of game time.
    static constexpr float Door_Gate_Delay = 0.25f;
    static constexpr float After_Jump_Delay = 1.067f;
    static constexpr float Car_Anim_Delay = 0.5f;
    static constexpr float Win_Report_Delay = 3.0f;
    static constexpr float Loss_Report_Delay = 1.5f;
    // The meter's display slides to a door's new value over this time rather than jumping.
    static constexpr float Meter_Slide_Duration = 0.25f;
    // At a door she pops: her model grows by this factor and settles back.
    static constexpr float Pop_Scale = 1.15f;
    static constexpr float Pop_Grow_Duration = 0.08f;
    static constexpr float Pop_Settle_Duration = 0.16f;

    std::int32_t GetWantedRatio() const { return _wantedRatio; }
    bl::animator* GetAnimator() const { return _animator; }
    std::int32_t FollowingPoliceCount() const { return _followingPoliceCount; }
    // Writing 0 puts her back to walking (the animation changes at the next door).
    void SetFollowingPoliceCount(std::int32_t value);
    std::int32_t DollarAmount() const { return _dollarAmount; }
    // An officer caught her (rather than the finish finding her chased).
    bool WasCaught() const { return _caught; }
    void Caught() { _caught = true; }

    // The piece worn now in a slot, and putting one on in place of it.
    bl::game_object* Worn(DressType type) const;
    void Wear(DressType type, bl::game_object& piece);

    void Init();
    void PointerDown(bl::vec2 pos);
    void SelectDress(::Door& door);
    void Siren(bool warning);
    void SetAfterJumpAnim();

    void on_trigger_enter(bl::collider& other) override;

protected:
    void on_enable() override;
    void update() override;

private:
    void Wear_Shop_Outfit();
    void OnHitDoor(bl::collider& other);
    void OnHitRadar(bl::collider& other);
    void OnHitPolice(bl::collider& other);
    void OnHitDollar(bl::collider& other);
    void OnHitFinish(bl::collider& other);

    void Win_At(bl::game_object& finish, ::Player_Control* player);
    void Lose_At(bl::game_object& finish, ::Player_Control* player);
    void PlayCarAnim();
    void OpenDoorGate() { _canHitDoor = true; }
    void Play(const char* state);
    // The meter's fill: a slide from where it is drawn now, or at once.
    void Slide_Meter_To(float fill);
    void Set_Meter_Now(float fill);
    void Pop();
    void Settle_Pop();

    ::Appearance* _appearance = nullptr;
    ::RenderedPlayer* _renderedPlayer = nullptr;
    bl::animator* _animator = nullptr;
    std::int32_t _wantedRatio = Full_Meter;
    State _state = State::Walk;
    std::int32_t _followingPoliceCount = 0;
    std::int32_t _dollarAmount = 0;
    bool _once = false;
    bool _canHitDoor = true;
    bool _caught = false;
    bl::game_object* _finishCar = nullptr; // the car group of a won finish
    float _meterFrom = 1, _meterTo = 1;
    float _meterSlideTime = Meter_Slide_Duration; // seconds into the current slide
    bl::vec3 _modelScale{1, 1, 1};                 // her model's scale when play starts
};
