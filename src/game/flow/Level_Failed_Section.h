#pragma once
// Shows the level-failed screen: retry goes back through home to the same level; revive
// plays a rewarded video and, when it pays out, revives the player in place.
#include "flow/Section.h"

class Level_Failed_Section final : public Section {
public:
    void Start_Section() override;
    void End_Section() override;

private:
    void Retry_Clicked();
    void Revive_Clicked();
    void RV_Watched();
};
