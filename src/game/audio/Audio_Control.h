#pragma once
// The one place through which the game plays sounds and haptic patterns. Sounds are found by
// the name of the object carrying the playback source, among the control's own children, at
// every call. Every sound started here belongs to a layer (effects or music) that can be
// muted as a whole; the haptic shortcuts are gated by Haptics_On.
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/services/haptics.h"

namespace bl {
class audio_source_component;
}

class Audio_Control final : public bl::component {
public:
    enum class e_Audio_Layers : int { SFX = 0, Music = 1 };
    static constexpr int Layer_Count = 2;

    std::vector<bl::audio_source_component*> Audio_Sources;
    bool Haptic_Continuous_Active = false;
    bool Haptics_On = true;
    std::vector<std::vector<bl::audio_source_component*>> Audio_Layers;
    std::vector<bool> Audio_Layer_States;

    // Plays the named sound from its start with looping on or off, muted if its layer is.
    void Play(const std::string& name, bool loop, e_Audio_Layers layer);
    // Plays the named sound from its start at a pitch drawn from [1 - r, 1 + r].
    void Play(const std::string& name, float randomize_pitch, e_Audio_Layers layer);
    // Stops the named sound and takes it out of every layer.
    void Stop(const std::string& name);

    void Set_SFX_On(bool sfx_on);
    void Set_Music_On(bool music_on);
    void Set_Haptics_On(bool haptics_on);

    void Play_Success();
    void Play_Fail();
    void Play_Menu_Click();
    void Play_Buy_Item();
    void Play_New_Item();
    // The course's effects. The frequent ones vary their pitch a little, so a row of dollars
    // does not sound like one sample repeated.
    void Play_Door_Change();
    void Play_Dollar();
    void Play_Radar();
    void Play_Siren();
    void Play_Catch();

    void Play_Haptic_Success();
    void Play_Haptic_Failure();
    void Play_Haptic_Step();
    // A light tap, felt at doors and dollars.
    void Play_Haptic_Light();
    void Play_Haptic_Heavy();
    void Play_Haptic_Medium();
    void Play_Haptic_Continuous();
    void Stop_Haptic_Continuous();

    bl::audio_source_component* Get_Sound(const std::string& name) const;

    // Steps the repeating haptic routines have taken, all routines together (each step
    // calls Play_Haptic_Medium); read by tests and debugging, as those steps are not felt.
    int Haptic_Continuous_Pulses() const { return Haptic_Pulses; }

protected:
    void awake() override;

private:
    void Add_To_Layer(bl::audio_source_component* source, e_Audio_Layers layer);
    void Remove_From_Layer(bl::audio_source_component* source);
    void Set_Audio_Layer_State(e_Audio_Layers layer, bool muted);

    // The steps both Play variants share: the layer's mute before the start, the start and
    // the layer list after it.
    void Mute_As_Layer(bl::audio_source_component& source, e_Audio_Layers layer);
    void Start_In_Layer(bl::audio_source_component& source, e_Audio_Layers layer);
    // One haptic pattern with the game's options, while Haptics_On is set.
    void Request_Haptic(bl::haptic_pattern pattern);

    int Haptic_Pulses = 0;
};
