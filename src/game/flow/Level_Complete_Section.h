#pragma once
// Shows the level-completed screen; next goes on to the unlock step.
#include "flow/Section.h"

class Level_Complete_Section final : public Section {
public:
    void Start_Section() override;
    void End_Section() override;

private:
    void Next_Clicked();
};
