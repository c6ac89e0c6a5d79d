#pragma once
// What the game needs of its scene files beyond the file format: the level list of the main
// scene, and what every level scene must hold for the game to play it (its level control and
// player, doors that name pieces she has, a rendered copy with her pieces, a complete
// finish, the wanted meter's warning light, tunables in their ranges). Each broken rule is
// one line "FILE: OBJECT_PATH: FIELD: REASON" ("/" for the scene as a whole).
//
// brightlane-check reports every line; the game refuses a scene that has any, with its
// first line, when it loads it, instead of starting a level it cannot finish.
//
// The rules read built scenes that are not in a world yet, so they walk every object,
// active or not.
#include <string>
#include <vector>

#include "platform/runtime/scene.h"

// Any scene: its root objects have names of their own (paths name them).
std::vector<std::string> Check_Scene(const bl::scene& s, const std::string& file);

// The main scene (`file` is its main.json): the rules of any scene, and when it holds a
// Game_Control, a level list that is not empty, of plain scene names with a file each
// beside main.json.
std::vector<std::string> Check_Main_Scene(const bl::scene& main, const std::string& file);

// A level scene named in the level list: the rules of any scene and the level's own.
std::vector<std::string> Check_Level_Scene(const bl::scene& level, const std::string& file);

// The level list of a main scene: Levels of its first Game_Control; nullptr without one.
const std::vector<std::string>* Level_List(const bl::scene& main);
