#pragma once
// The ready-made level sub-section: starting it opens input; its button closes input at
// once and the section reports completion one second (game time) later.
#include <memory>

#include "flow/Level_Section.h"

namespace bl {
class type_registry;
}

class Sample_Section final : public Level_Section {
public:
    using Level_Section::Start_Section;

    void On_Pointer_Down(bl::vec2) override {}
    void On_Drag(bl::vec2) override {}
    void On_Pointer_Up(bl::vec2) override {}

protected:
    void Start_Section() override;

private:
    // The section's button, bound in the scene data (hence the registration's access).
    friend void register_flow_types(bl::type_registry& reg);
    void Button_Clicked();
    void Complete_Section();
    // Waits one second, then reports completion.
    std::unique_ptr<bl::routine> Delay_Show_Final_View();
};
