/*
 * Fills the registry with the gameplay enums and components, pairing each text name with a C++
 * member so that scene data can set fields and refer to operations. Members left out, such as the
 * chase state of Police or the callbacks of Player_Control, cannot be reached by name through
 * these entries.
 */
#include "gameplay/gameplay_types.h"

#include "gameplay/Appearance.h"
#include "gameplay/Camera_Control.h"
#include "gameplay/Dollar.h"
#include "gameplay/Door.h"
#include "gameplay/PlayerContainer.h"
#include "gameplay/PlayerInteractions.h"
#include "gameplay/Player_Control.h"
#include "gameplay/Police.h"
#include "gameplay/RenderedPlayer.h"
#include "gameplay/Tags.h"

void register_gameplay_types(bl::type_registry& reg) {
    // A new DressType value needs an entry here to be nameable, and a case in
    // RenderedPlayer::Shown, which treats a value it does not list as Hair.
    reg.add_enum<DressType>("DressType", {{"Top", DressType::Top},
                                          {"Bottom", DressType::Bottom},
                                          {"Shoes", DressType::Shoes},
                                          {"Hair", DressType::Hair}});
    // Registered without its class name, so another nested State would need a different text to be
    // told apart.
    reg.add_enum<PlayerInteractions::State>(
        "State", {{"Walk", PlayerInteractions::State::Walk}, {"Run", PlayerInteractions::State::Run}});

    // Police::Catch reads both references: with Interactions unset nobody kneels, with Container
    // unset IsFinished is not raised, and Level_Failed still runs.
    reg.add<Player_Control>("Player_Control")
        .field("Interactions", &Player_Control::Interactions)
        .field("Container", &Player_Control::Container)
        .operation<&Player_Control::Level_Completed>("Level_Completed")
        .operation<&Player_Control::Level_Failed>("Level_Failed");
    reg.add<PlayerContainer>("PlayerContainer")
        .field("forwardSpeed", &PlayerContainer::forwardSpeed)
        .field("_leftBound", &PlayerContainer::_leftBound)
        .field("_rightBound", &PlayerContainer::_rightBound)
        .field("_tapToStartText", &PlayerContainer::_tapToStartText)
        .operation<&PlayerContainer::Tick>("Tick")
        .operation<&PlayerContainer::Init>("Init");
    reg.add<PlayerInteractions>("PlayerInteractions")
        .field("hair", &PlayerInteractions::hair)
        .field("top", &PlayerInteractions::top)
        .field("bottom", &PlayerInteractions::bottom)
        .field("shoes", &PlayerInteractions::shoes)
        .field("_wantedRatioSlider", &PlayerInteractions::_wantedRatioSlider)
        .field("_dollarText", &PlayerInteractions::_dollarText)
        .field("_feedbacks", &PlayerInteractions::_feedbacks)
        .operation<&PlayerInteractions::Init>("Init")
        .operation<&PlayerInteractions::SetAfterJumpAnim>("SetAfterJumpAnim");

    reg.add<Appearance>("Appearance")
        .field("hair", &Appearance::hair)
        .field("top", &Appearance::top)
        .field("bottom", &Appearance::bottom)
        .field("shoes", &Appearance::shoes);
    // ChangeAppearance does nothing until Init has found a player. Dress_Like, which takes the
    // player as an argument, is left to callers in code.
    reg.add<RenderedPlayer>("RenderedPlayer")
        .field("Hair", &RenderedPlayer::Hair)
        .field("Top", &RenderedPlayer::Top)
        .field("Bottom", &RenderedPlayer::Bottom)
        .field("Shoes", &RenderedPlayer::Shoes)
        .operation<&RenderedPlayer::Init>("Init")
        .operation<&RenderedPlayer::ChangeAppearance>("ChangeAppearance");
    reg.add<Door>("Door")
        .field("Dress", &Door::Dress)
        .field("dressType", &Door::dressType)
        .field("whatDress", &Door::whatDress)
        .field("ChangeRatio", &Door::ChangeRatio)
        .field("_particle", &Door::_particle)
        .operation<&Door::Init>("Init")
        .operation<&Door::PlayCabinAnimation>("PlayCabinAnimation");
    reg.add<Dollar>("Dollar").field("Amount", &Dollar::Amount);
    // No fields: the tags are static constants, so an instance has nothing to author.
    reg.add<Tags>("Tags");

    // _speed defaults to 0, so an officer without an authored value turns towards the player but
    // gets no velocity. With _increaseRatio at 0.125 the multiplier, starting at 1, reaches 2
    // after 8 seconds of chase.
    reg.add<Police>("Police")
        .field("_speed", &Police::_speed)
        .field("_increaseRatio", &Police::_increaseRatio)
        .operation<&Police::Init>("Init")
        .operation<&Police::FixedTick>("FixedTick");

    // As in the blocks above, a renamed method or field stops the build here, while the compiler
    // does not check the quoted text against scene files.
    reg.add<Camera_Control>("Camera_Control")
        .field("Main_Camera", &Camera_Control::Main_Camera)
        .field("Final_Camera", &Camera_Control::Final_Camera)
        .field("Home_Camera", &Camera_Control::Home_Camera)
        .field("Game_Camera", &Camera_Control::Game_Camera)
        .field("IsFollowing", &Camera_Control::IsFollowing)
        .operation<&Camera_Control::Init>("Init")
        .operation<&Camera_Control::Tick>("Tick")
        .operation<&Camera_Control::FollowThePlayer>("FollowThePlayer")
        .operation<&Camera_Control::SetFinalCamera>("SetFinalCamera")
        .operation<&Camera_Control::Set_Home_Camera>("Set_Home_Camera")
        .operation<&Camera_Control::Set_Game_Camera>("Set_Game_Camera");
}
