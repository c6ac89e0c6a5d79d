#include "frame/Main_Game_Control.h"

#include "flow/Section_Control.h"

namespace {

// A pending deferred call: one wait (a delay on the game clock, or the next physics step),
// then one call. The record is dropped when the routine ends.
class Deferred_Call final : public bl::routine {
public:
    Deferred_Call(bl::callback call_action, bl::wait first) : call_action_(call_action), first_(std::move(first)) {}
    bl::wait step() override {
        if (!waited_) {
            waited_ = true;
            return first_;
        }
        call_action_.invoke_if_set();
        return bl::wait::finished();
    }

private:
    bl::callback call_action_;
    bl::wait first_;
    bool waited_ = false;
};

} // namespace

void Main_Game_Control::awake() {
    GDG::MGC = this;
    GDG::Main_Game_Control = this;
    GDG::UI_Control = UI_Control;
    GDG::Input_Control = Input_Control;
    GDG::Audio_Control = Audio_Control;
    GDG::Section_Control = Section_Control;
    GDG::Game_Control = Game_Control;
    GDG::Camera_Control = Camera_Control;
    GDG::Game_Elements = Game_Elements;
    GDG::Settings = Settings;
    GDG::Analytics_Control = Analytics_Control;
    GDG::Monetization_Control = Monetization_Control;
    GDG::Shop_Control = Shop_Control;
    GDG::Achievement_Control = Achievement_Control;
}

void Main_Game_Control::start() { Start_Game(); }

void Main_Game_Control::Start_Game() {
    // A main scene without a flow (a tool's or a test's scene) has nothing to start.
    if (GDG::Section_Control) GDG::Section_Control->Loader_Section->Start_Section();
}

void Main_Game_Control::Call_Delay(bl::callback call_action, float delay) {
    start_routine(Delay_Caller(call_action, delay));
}

void Main_Game_Control::Call_Next_Frame(bl::callback call_action) { start_routine(Next_Frame_Caller(call_action)); }

std::unique_ptr<bl::routine> Main_Game_Control::Delay_Caller(bl::callback call_action, float delay) {
    return std::make_unique<Deferred_Call>(call_action, bl::wait::for_seconds(delay));
}

std::unique_ptr<bl::routine> Main_Game_Control::Next_Frame_Caller(bl::callback call_action) {
    return std::make_unique<Deferred_Call>(call_action, bl::wait::next_physics_step());
}
