#pragma once
// Puts a new player in place of the failed one and resumes play without reloading the level.
#include "flow/Section.h"

class Revive_Game_Section final : public Section {
public:
    void Start_Section() override;
    void End_Section() override;
    void On_Level_Completed();
    void On_Level_Failed();

private:
    void Revive();
};
