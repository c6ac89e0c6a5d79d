/*
 * Keeps three switches in memory between the key-value store and Audio_Control. Creation loads and
 * applies them, a click flips one and applies all three at once, and only closing the window
 * writes them to the store. Opening and closing also stop and restart the world's time when a
 * level is playing.
 */
#include "ui/Settings_Popup.h"

#include <string_view>

#include "audio/Audio_Control.h"
#include "frame/GDG.h"
#include "frame/Settings.h"
#include "level/Game_Control.h"
#include "platform/anim/tween.h"
#include "platform/services/key_value_store.h"
#include "services/IAP_Control.h"
#include "services/Monetization_Control.h"

namespace {

constexpr std::string_view SFX_Key = "Settings_SFX_On";
constexpr std::string_view Music_Key = "Settings_Music_On";
constexpr std::string_view Haptics_Key = "Settings_Haptics_On";

// Absent keys read as on, and so does any stored value but 0.
bool Read_Setting(const bl::key_value_store* store, std::string_view key) {
    return !store || store->get_int(key, 1) != 0;
}

void Show_State(bl::ui_image* icon, bl::ui_text* state, bool on) {
    if (icon) icon->color.a = on ? 1.0f : 0.5f;
    if (state) state->text = on ? "ON" : "OFF";
}

void Play_Menu_Click() {
    if (GDG::Audio_Control) GDG::Audio_Control->Play_Menu_Click();
}

// The window tunables; a scene without Settings gets their defaults.
const Settings& Tunables() {
    // Static, so the returned reference stays valid after the call.
    static const Settings defaults;
    return GDG::Settings ? *GDG::Settings : defaults;
}

} // namespace

void Settings_Popup::awake() { Load_Settings_On_Game_Start(); }

void Settings_Popup::Load_Settings_On_Game_Start() {
    Load_Settings();
    Settings_Changed();
}

// Opening shows the stored values; it does not apply them.
void Settings_Popup::Show_Popup() {
    // Opening reads the store again, so the icons show what was last saved; toggles reach the
    // store only through Hide_Popup.
    Load_Settings();
    Update_Icons();
    bl::game_object& window = Get_Window();
    window.set_active(true);
    Play_Menu_Click();
    // Set before the tween is created, so the window grows from the start scale instead of
    // flashing at full size.
    window.set_local_scale(Tunables().Window_Open_Anim_Start_Scale);
    // Unscaled time is needed here: the pause below sets the time scale to 0, which would freeze a
    // scaled tween at its start size.
    bl::tween_scale(window, {1, 1, 1}, Tunables().Window_Open_Anim_Duration, bl::ease::out_cubic).ignore_time_scale();
    Pause_Level_If_Playing();
}

void Settings_Popup::Hide_Popup() {
    Save_Settings();
    Get_Window().set_active(false);
    Play_Menu_Click();
    Resume_Level();
}

void Settings_Popup::Pause_Level_If_Playing() {
    if (!GDG::Game_Control || !GDG::Game_Control->Playing) return;
    owner_world().set_time_scale(0);
    // Remembers that this window stopped the time, so closing it where no level was playing leaves
    // the time scale alone.
    Level_Paused = true;
}

void Settings_Popup::Resume_Level() {
    if (!Level_Paused) return;
    owner_world().set_time_scale(1);
    Level_Paused = false;
}

// Each switch applies before its click plays, so the click obeys the new setting.
void Settings_Popup::SFX_Button_Clicked() {
    SFX_On = !SFX_On;
    Settings_Changed();
    Play_Menu_Click();
}

void Settings_Popup::Music_Button_Clicked() {
    Music_On = !Music_On;
    Settings_Changed();
    Play_Menu_Click();
}

void Settings_Popup::Haptics_Button_Clicked() {
    Haptics_On = !Haptics_On;
    Settings_Changed();
    Play_Menu_Click();
}

void Settings_Popup::Restore_Purchases_Clicked() {
    if (GDG::Monetization_Control)
        if (IAP_Control* iap = GDG::Monetization_Control->IAP_Control()) iap->Restore_Purchases();
    Play_Menu_Click();
}

void Settings_Popup::Load_Settings() {
    const bl::key_value_store* store = owner_world().services.store;
    SFX_On = Read_Setting(store, SFX_Key);
    Music_On = Read_Setting(store, Music_Key);
    Haptics_On = Read_Setting(store, Haptics_Key);
}

void Settings_Popup::Save_Settings() {
    bl::key_value_store* store = owner_world().services.store;
    if (!store) return;
    // Groups the three writes. It has to be a named local that lives to the end of the function;
    // an unnamed temporary would be gone before the first set_int.
    bl::store_group together(*store);
    store->set_int(SFX_Key, SFX_On ? 1 : 0);
    store->set_int(Music_Key, Music_On ? 1 : 0);
    store->set_int(Haptics_Key, Haptics_On ? 1 : 0);
}

void Settings_Popup::Update_Icons() {
    Show_State(SFX_Icon, SFX_State_Text, SFX_On);
    Show_State(Music_Icon, Music_State_Text, Music_On);
    Show_State(Haptics_Icon, Haptics_State_Text, Haptics_On);
}

void Settings_Popup::Settings_Changed() {
    // The icons come first, so they follow the switches even when there is no Audio_Control to
    // apply them to.
    Update_Icons();
    if (!GDG::Audio_Control) return;
    GDG::Audio_Control->Set_SFX_On(SFX_On);
    GDG::Audio_Control->Set_Music_On(Music_On);
    GDG::Audio_Control->Set_Haptics_On(Haptics_On);
}

bl::game_object& Settings_Popup::Get_Window() {
    if (!Window) Window = &object();
    return *Window;
}
