#pragma once
// Short paths from the sections to the controls and screens they drive, all reached through
// GDG. The scene data must fill every reference; a missing one is a broken main scene.
#include "flow/Section_Control.h"
#include "frame/GDG.h"
#include "ui/UI_Control.h"

namespace flow {

inline Section_Control& Sections() { return *GDG::Section_Control; }
inline UI_Control& Screens() { return *GDG::UI_Control; }

// Ends `from` and starts `to`: the hand-over every section but the loader makes.
inline void Hand_Over(Section& from, Section* to) {
    from.End_Section();
    to->Start_Section();
}

} // namespace flow
