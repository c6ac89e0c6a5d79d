/*
 * Ties the audio components to the string names by which scene data refers to them, and gives
 * Audio_Control's shortcuts names of their own as operations.
 */
#include "audio/audio_types.h"

#include "audio/Audio_Control.h"
#include "audio/Level_Music_Starter.h"

// Each string is independent of the C++ name beside it: renaming a method leaves its string as it
// was, while changing a string breaks scene data that uses it. Play_Haptic_Continuous repeats
// until Stop_Haptic_Continuous clears its flag, so whatever starts it by name needs the other to
// end it.
void register_audio_types(bl::type_registry& reg) {
    // No operations here: Start_Music is reached through the listener added in on_enable.
    reg.add<Level_Music_Starter>("Level_Music_Starter");
    // Everything a button may ask of the control: the shortcuts that take no argument.
    reg.add<Audio_Control>("Audio_Control")
        .operation<&Audio_Control::Play_Success>("Play_Success")
        .operation<&Audio_Control::Play_Fail>("Play_Fail")
        .operation<&Audio_Control::Play_Menu_Click>("Play_Menu_Click")
        .operation<&Audio_Control::Play_Buy_Item>("Play_Buy_Item")
        .operation<&Audio_Control::Play_New_Item>("Play_New_Item")
        .operation<&Audio_Control::Play_Door_Change>("Play_Door_Change")
        .operation<&Audio_Control::Play_Dollar>("Play_Dollar")
        .operation<&Audio_Control::Play_Radar>("Play_Radar")
        .operation<&Audio_Control::Play_Siren>("Play_Siren")
        .operation<&Audio_Control::Play_Catch>("Play_Catch")
        .operation<&Audio_Control::Play_Haptic_Success>("Play_Haptic_Success")
        .operation<&Audio_Control::Play_Haptic_Failure>("Play_Haptic_Failure")
        .operation<&Audio_Control::Play_Haptic_Step>("Play_Haptic_Step")
        .operation<&Audio_Control::Play_Haptic_Light>("Play_Haptic_Light")
        .operation<&Audio_Control::Play_Haptic_Heavy>("Play_Haptic_Heavy")
        .operation<&Audio_Control::Play_Haptic_Medium>("Play_Haptic_Medium")
        .operation<&Audio_Control::Play_Haptic_Continuous>("Play_Haptic_Continuous")
        .operation<&Audio_Control::Stop_Haptic_Continuous>("Stop_Haptic_Continuous");
}
