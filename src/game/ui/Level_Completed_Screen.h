#pragma once
// The screen of a won level; its next button runs the callback it was shown with.
#include "platform/runtime/runtime.h"

class Level_Completed_Screen : public bl::component {
public:
    void Show(bl::callback next_callback);
    void Hide();
    void Next_Clicked();

private:
    bl::callback Next_Callback;
};
