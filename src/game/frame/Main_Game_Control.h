#pragma once
// The bootstrap control of the main scene: fills GDG before any other component of the main
// scene is created, starts the flow before the first frame, and runs the deferred calls.
#include "frame/GDG.h"
#include "platform/runtime/runtime.h"

class Main_Game_Control final : public bl::component {
public:
    // The one instance of each control in the main scene, authored in the scene data.
    ::UI_Control* UI_Control = nullptr;
    ::Input_Control* Input_Control = nullptr;
    ::Audio_Control* Audio_Control = nullptr;
    ::Section_Control* Section_Control = nullptr;
    ::Game_Control* Game_Control = nullptr;
    ::Camera_Control* Camera_Control = nullptr;
    ::Game_Elements* Game_Elements = nullptr;
    ::Settings* Settings = nullptr;
    ::Analytics_Control* Analytics_Control = nullptr;
    ::Monetization_Control* Monetization_Control = nullptr;
    ::Shop_Control* Shop_Control = nullptr;
    ::Achievement_Control* Achievement_Control = nullptr;

    // Created before every other component of its scene, since their creation reads GDG.
    int creation_priority() const override { return 1000; }

    // Starts the loader section.
    void Start_Game();
    // Runs call_action once, delay seconds of game time later (never inside this call).
    void Call_Delay(bl::callback call_action, float delay);
    // Runs call_action once, after the next physics step.
    void Call_Next_Frame(bl::callback call_action);

protected:
    void awake() override;
    void start() override;

private:
    std::unique_ptr<bl::routine> Delay_Caller(bl::callback call_action, float delay);
    std::unique_ptr<bl::routine> Next_Frame_Caller(bl::callback call_action);
};
