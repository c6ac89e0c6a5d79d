/*
 * Registers the flow's sections, the Section_Control that links them, and the level sub-sections,
 * under the names given as strings.
 */
#include "flow/flow_types.h"

#include "flow/Achievement_Unlock_Section.h"
#include "flow/Game_Section.h"
#include "flow/Home_Section.h"
#include "flow/Level_Complete_Section.h"
#include "flow/Level_Failed_Section.h"
#include "flow/Level_Section.h"
#include "flow/Loader_Section.h"
#include "flow/Revive_Game_Section.h"
#include "flow/Sample_Section.h"
#include "flow/Section_Control.h"

void register_flow_types(bl::type_registry& reg) {
    // Start and end are registered once, on the base. Both are virtual, so a call through a
    // Section pointer reaches the concrete section's override.
    reg.add<Section>("Section")
        .operation<&Section::Start_Section>("Start_Section")
        .operation<&Section::End_Section>("End_Section");
    reg.add<Loader_Section, Section>("Loader_Section");
    reg.add<Home_Section, Section>("Home_Section");
    reg.add<Game_Section, Section>("Game_Section");
    reg.add<Revive_Game_Section, Section>("Revive_Game_Section");
    reg.add<Level_Complete_Section, Section>("Level_Complete_Section");
    reg.add<Level_Failed_Section, Section>("Level_Failed_Section");
    reg.add<Achievement_Unlock_Section, Section>("Achievement_Unlock_Section");
    // The references start out null, and the flow dereferences them without a check when it hands
    // over, so a scene that runs the flow has to fill them.
    reg.add<Section_Control>("Section_Control")
        .field("Loader_Section", &Section_Control::Loader_Section)
        .field("Home_Section", &Section_Control::Home_Section)
        .field("Game_Section", &Section_Control::Game_Section)
        .field("Revive_Game_Section", &Section_Control::Revive_Game_Section)
        .field("Level_Complete_Section", &Section_Control::Level_Complete_Section)
        .field("Level_Failed_Section", &Section_Control::Level_Failed_Section)
        .field("Achievement_Unlock_Section", &Section_Control::Achievement_Unlock_Section)
        .operation<&Section_Control::Start_Entry_Section>("Start_Entry_Section");
    // Abstract, so it serves only as a base. It does not derive from Section, so the operations
    // registered there do not apply to it.
    reg.add<Level_Section>("Level_Section");
    // Button_Clicked is private; moving this registration into a function that is not a friend of
    // Sample_Section would break the build.
    reg.add<Sample_Section, Level_Section>("Sample_Section")
        .operation<&Sample_Section::Button_Clicked>("Button_Clicked");
}
