#pragma once
// Shows the home screen until play is requested, then hands over to the game section.
// A second play report for one showing (a press on the play button, then the automatic
// play a second later) is ignored, so one tap never starts two levels, and so is a report
// while the shop screen is open.
#include "flow/Section.h"

class Home_Section final : public Section {
public:
    void Start_Section() override;
    void End_Section() override;

private:
    void On_Play_Clicked();
    static bool Shop_Open();
    bool Showing = false;
};
