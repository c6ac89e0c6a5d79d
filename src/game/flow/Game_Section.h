#pragma once
// Carries one level from its covered start to its result.
#include "flow/Section.h"

class Game_Section final : public Section {
public:
    void Start_Section() override;
    void End_Section() override;
    void On_Level_Completed();
    void On_Level_Failed();

private:
    std::unique_ptr<bl::routine> Level_Start_Sequence();
    void On_Level_Ready();
};
