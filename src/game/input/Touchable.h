#pragma once
// An invisible touch-catching area: a text element left without text draws nothing but is
// still hit by the pointer, so it stops touches from reaching what lies below it.
#include "platform/ui/ui_text.h"

class Touchable : public bl::ui_text {};
