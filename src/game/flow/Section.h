#pragma once
// One step of the game's flow. A section hands over by ending itself and starting its
// successor, read from GDG's Section_Control; the loader's End_Section is the hand-over itself.
#include "platform/runtime/runtime.h"

class Section : public bl::component {
public:
    virtual void Start_Section() = 0;
    virtual void End_Section() = 0;
};
