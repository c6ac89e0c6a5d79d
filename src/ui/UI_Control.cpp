#include "ui/UI_Control.h"

// Interim until the screens land.
void UI_Control::Update_All() {}
