#pragma once
// Starts the level's music when play starts: a level scene that carries one has its music
// from the first frame of play, looped in the music layer, so the music switch mutes it.
// The music is the level control's Level_Music. A revive has already restarted it before
// play resumes, so a music that is playing is left as it is.
//
//   { "type": "Level_Music_Starter" }   on the level's "Level_Control" object
#include "platform/runtime/runtime.h"

class Level_Music_Starter final : public bl::component {
public:
    void Start_Music();

protected:
    void on_enable() override;
};
