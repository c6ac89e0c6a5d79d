#pragma once
// The settings window: sound effects, music and haptics switches, and restore purchases.
// It owns the three settings: reads them from the key-value store, applies them to
// Audio_Control, shows them on three icons (opaque on, half transparent off) and writes them
// back when the window closes. The window opens with a scale-up from Settings' tunables.
// Each toggle also says ON or OFF in words, in its state text.
//
// Opened while a level plays, the window pauses it: the game's time stands still (the
// player, the officers, the course's animations and the gameplay's delays wait) while the
// window's own animation runs on unscaled time and the UI keeps taking touches; closing
// resumes. At home and in the shop nothing is paused.
//
// The component sits on an object that is active at start-up (the window itself may start
// hidden): it loads and applies the stored settings when it is created, after every other
// component of the main scene, Audio_Control included, so they hold before the first sound.
#include "platform/runtime/runtime.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

class Settings_Popup final : public bl::component {
public:
    bl::ui_image* SFX_Icon = nullptr;
    bl::ui_image* Music_Icon = nullptr;
    bl::ui_image* Haptics_Icon = nullptr;
    bl::ui_text* SFX_State_Text = nullptr;
    bl::ui_text* Music_State_Text = nullptr;
    bl::ui_text* Haptics_State_Text = nullptr;
    // The window shown and scaled; this component's own object when left empty.
    bl::game_object* Window = nullptr;

    void Show_Popup();
    void Hide_Popup();
    void SFX_Button_Clicked();
    void Music_Button_Clicked();
    void Haptics_Button_Clicked();
    void Restore_Purchases_Clicked();
    // Reads the store and applies the settings; runs once, when the popup is created.
    void Load_Settings_On_Game_Start();

    bool Get_SFX_On() const { return SFX_On; }
    bool Get_Music_On() const { return Music_On; }
    bool Get_Haptics_On() const { return Haptics_On; }

    // Created after the other components of its scene, so Audio_Control is set up.
    int creation_priority() const override { return -1; }

protected:
    void awake() override;

private:
    void Load_Settings();
    void Save_Settings();
    void Update_Icons();
    void Settings_Changed();
    bl::game_object& Get_Window();
    void Pause_Level_If_Playing();
    void Resume_Level();

    bool SFX_On = true;
    bool Music_On = true;
    bool Haptics_On = true;
    bool Level_Paused = false;
};
