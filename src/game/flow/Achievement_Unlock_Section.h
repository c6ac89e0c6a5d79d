#pragma once
// After a win: unlocks the items due at the level just won, then advances the level counter,
// saves, and starts the next level.
#include "flow/Section.h"

class Achievement_Unlock_Section final : public Section {
public:
    void Start_Section() override;
    void End_Section() override {}

private:
    void Unlock_Show_Complete();
};
