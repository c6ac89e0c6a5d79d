#include "flow/Level_Section.h"

void Level_Section::awake() {
    if (!Started_Section) object().set_active(false);
}

void Level_Section::Start_Section(bl::callback section_completed) {
    // Set before the object is shown: an object never active before is created inside
    // set_active, and its creation step must find the section started.
    Started_Section = true;
    Section_Completed_Callback = section_completed;
    object().set_active(true);
    Start_Section();
}

void Level_Section::End_Section() { Section_Completed_Callback.invoke_if_set(); }
