/*
 * Opens input when started; a click on its button closes input and, through a routine, reports
 * completion after a one-second wait.
 */
#include "flow/Sample_Section.h"

#include "audio/Audio_Control.h"
#include "frame/GDG.h"
#include "input/Input_Control.h"

void Sample_Section::Start_Section() {
    if (GDG::Input_Control) GDG::Input_Control->Enable_Input();
}

void Sample_Section::Button_Clicked() {
    Complete_Section();
    if (GDG::Audio_Control) GDG::Audio_Control->Play_Haptic_Medium();
}

void Sample_Section::Complete_Section() {
    // A finger still down is released to the pointer-up listeners first.
    if (GDG::Input_Control) GDG::Input_Control->Disable_Input();
    start_routine(Delay_Show_Final_View());
}

std::unique_ptr<bl::routine> Sample_Section::Delay_Show_Final_View() {
    // The first call sets waited and returns the wait; the second ends the section.
    return bl::make_routine([this, waited = false]() mutable -> bl::wait {
        if (!waited) {
            waited = true;
            return bl::wait::for_seconds(1.0);
        }
        // This is the inherited End_Section, which invokes the callback stored at the start, if
        // one was given.
        End_Section();
        return bl::wait::finished();
    });
}
