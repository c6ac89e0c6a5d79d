#include "audio/Audio_Control.h"

#include <algorithm>
#include <cstddef>

#include "platform/services/audio_source_component.h"
#include "platform/services/haptics.h"

namespace {

// Seconds between two steps of the repeating haptic routine.
constexpr double Haptic_Continuous_Interval = 0.12;
// How far the pitch of a door's or a dollar's sound may stray from 1, either way.
constexpr float Course_Pitch_Spread = 0.06f;

std::size_t Index_Of(Audio_Control::e_Audio_Layers layer) { return static_cast<std::size_t>(layer); }

} // namespace

void Audio_Control::awake() {
    Audio_Sources.clear();
    object().get_components_in_children(Audio_Sources);
    Audio_Layers.assign(Layer_Count, {});
    Audio_Layer_States.assign(Layer_Count, true);
}

bl::audio_source_component* Audio_Control::Get_Sound(const std::string& name) const {
    auto it = std::find_if(Audio_Sources.begin(), Audio_Sources.end(),
                           [&](const bl::audio_source_component* s) { return s->object().name == name; });
    return it == Audio_Sources.end() ? nullptr : *it;
}

// ---------------------------------------------------------------- sounds

void Audio_Control::Play(const std::string& name, bool loop, e_Audio_Layers layer) {
    bl::audio_source_component* source = Get_Sound(name);
    if (!source) return;
    Mute_As_Layer(*source, layer);
    source->set_loop(loop);
    Start_In_Layer(*source, layer);
}

void Audio_Control::Play(const std::string& name, float randomize_pitch, e_Audio_Layers layer) {
    bl::audio_source_component* source = Get_Sound(name);
    if (!source) return;
    Mute_As_Layer(*source, layer);
    source->set_pitch(owner_world().random().uniform(1.0f - randomize_pitch, 1.0f + randomize_pitch));
    Start_In_Layer(*source, layer);
}

void Audio_Control::Stop(const std::string& name) {
    bl::audio_source_component* source = Get_Sound(name);
    if (!source) return;
    source->stop();
    Remove_From_Layer(source);
}

void Audio_Control::Mute_As_Layer(bl::audio_source_component& source, e_Audio_Layers layer) {
    source.set_mute(!Audio_Layer_States[Index_Of(layer)]);
}

void Audio_Control::Start_In_Layer(bl::audio_source_component& source, e_Audio_Layers layer) {
    source.play();
    Add_To_Layer(&source, layer);
}

void Audio_Control::Add_To_Layer(bl::audio_source_component* source, e_Audio_Layers layer) {
    std::vector<bl::audio_source_component*>& list = Audio_Layers[Index_Of(layer)];
    if (std::find(list.begin(), list.end(), source) == list.end()) list.push_back(source);
}

void Audio_Control::Remove_From_Layer(bl::audio_source_component* source) {
    for (std::vector<bl::audio_source_component*>& list : Audio_Layers) {
        auto it = std::find(list.begin(), list.end(), source);
        if (it != list.end()) list.erase(it);
    }
}

// ---------------------------------------------------------------- switches

void Audio_Control::Set_Audio_Layer_State(e_Audio_Layers layer, bool muted) {
    Audio_Layer_States[Index_Of(layer)] = !muted;
    // Sources not in the list (never played, or stopped since) take the layer's state
    // the next time they are played.
    for (bl::audio_source_component* source : Audio_Layers[Index_Of(layer)]) source->set_mute(muted);
}

void Audio_Control::Set_SFX_On(bool sfx_on) { Set_Audio_Layer_State(e_Audio_Layers::SFX, !sfx_on); }

void Audio_Control::Set_Music_On(bool music_on) { Set_Audio_Layer_State(e_Audio_Layers::Music, !music_on); }

void Audio_Control::Set_Haptics_On(bool haptics_on) { Haptics_On = haptics_on; }

// ---------------------------------------------------------------- named sounds

void Audio_Control::Play_Success() { Play("Success", false, e_Audio_Layers::SFX); }
void Audio_Control::Play_Fail() { Play("Fail", false, e_Audio_Layers::SFX); }
void Audio_Control::Play_Menu_Click() { Play("Menu_Click", false, e_Audio_Layers::SFX); }
void Audio_Control::Play_Buy_Item() { Play("Buy_Item", false, e_Audio_Layers::SFX); }
void Audio_Control::Play_New_Item() { Play("New_Item", false, e_Audio_Layers::SFX); }
void Audio_Control::Play_Door_Change() { Play("Door_Change", Course_Pitch_Spread, e_Audio_Layers::SFX); }
void Audio_Control::Play_Dollar() { Play("Dollar", Course_Pitch_Spread, e_Audio_Layers::SFX); }
void Audio_Control::Play_Radar() { Play("Radar", false, e_Audio_Layers::SFX); }
void Audio_Control::Play_Siren() { Play("Siren", false, e_Audio_Layers::SFX); }
void Audio_Control::Play_Catch() { Play("Catch", false, e_Audio_Layers::SFX); }

// ---------------------------------------------------------------- haptics

void Audio_Control::Request_Haptic(bl::haptic_pattern pattern) {
    if (!Haptics_On) return;
    bl::haptics* haptic = owner_world().services.haptic;
    if (!haptic) return;
    haptic->play({.pattern = pattern,
                  .fall_back_to_vibration = false,
                  .allow_controller_rumble = true,
                  .controller_id = -1});
}

void Audio_Control::Play_Haptic_Success() { Request_Haptic(bl::haptic_pattern::success); }
void Audio_Control::Play_Haptic_Failure() { Request_Haptic(bl::haptic_pattern::failure); }
void Audio_Control::Play_Haptic_Step() { Request_Haptic(bl::haptic_pattern::medium_impact); }
void Audio_Control::Play_Haptic_Light() { Request_Haptic(bl::haptic_pattern::light_impact); }

// Heavy and medium impacts are not felt in this game: the buttons and the repeating routine
// that call them stay silent.
void Audio_Control::Play_Haptic_Heavy() {}
void Audio_Control::Play_Haptic_Medium() {}

void Audio_Control::Play_Haptic_Continuous() {
    Haptic_Continuous_Active = true;
    // Each call starts a routine of its own; every one of them ends at its first step after
    // the flag is cleared, so a stop followed at once by a play leaves the old one running.
    start_routine(bl::make_routine([this]() -> bl::wait {
        if (!Haptic_Continuous_Active) return bl::wait::finished();
        ++Haptic_Pulses;
        Play_Haptic_Medium();
        return bl::wait::for_seconds(Haptic_Continuous_Interval);
    }));
}

void Audio_Control::Stop_Haptic_Continuous() { Haptic_Continuous_Active = false; }
