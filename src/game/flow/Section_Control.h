#pragma once
// Holds one reference per section of the flow, authored in the scene data.
#include "flow/Section.h"

class Section_Control final : public bl::component {
public:
    Section* Loader_Section = nullptr;
    Section* Home_Section = nullptr;
    Section* Game_Section = nullptr;
    Section* Revive_Game_Section = nullptr;
    Section* Level_Complete_Section = nullptr;
    Section* Level_Failed_Section = nullptr;
    Section* Achievement_Unlock_Section = nullptr;

    // Starts the loader section, as Main_Game_Control's Start_Game does.
    void Start_Entry_Section() { Loader_Section->Start_Section(); }
};
