#pragma once
// Her figure on the home screen, dressed as she will start the level: while it is shown, each
// outfit slot of its catalogue (the Appearance on the same object) shows the piece of the shop
// item in use there, or the authored piece when no item of that slot is in use. It follows
// the shop at once, so a piece put on in the shop is on her when the shop closes.
#include "platform/runtime/runtime.h"

class Home_Outfit final : public bl::component {
protected:
    void update() override;
};
