/*
 * Waits for the level's play event, then has Audio_Control loop the sound named by the level,
 * unless that sound is already playing.
 */
#include "audio/Level_Music_Starter.h"

#include "audio/Audio_Control.h"
#include "level/Game_Control.h"
#include "level/Level_Control.h"
#include "platform/services/audio_source_component.h"

void Level_Music_Starter::on_enable() {
    if (GDG::Game_Control)
        GDG::Game_Control->Add_Level_Play_Listener(bl::callback::bind<&Level_Music_Starter::Start_Music>(this),
                                                   until_disabled());
}

void Level_Music_Starter::Start_Music() {
    ::Audio_Control* audio = GDG::Audio_Control;
    const ::Level_Control* level = GDG::Level_Control;
    if (!audio || !level) return;
    const bl::audio_source_component* music = audio->Get_Sound(level->Level_Music);
    // A name with no matching source gives null and falls through to Play, which looks it up again
    // and returns without a sound.
    if (music && music->is_playing()) return;
    audio->Play(level->Level_Music, true, Audio_Control::e_Audio_Layers::Music);
}
