/*
 * Ties the string names used by scene data to C++ members, with one chain of calls per type on the
 * registry passed in. A field call pairs a name with a data member, an operation call pairs a name
 * with a method. The compiler checks the members but not the strings, so a mistyped string still
 * builds and merely registers another name. Screen_Touch, Shop_Screen and Achievement_Show_Screen
 * occur only as types that UI_Control's fields point to; this function does not register them.
 */
#include "ui/ui_game_types.h"

#include "input/Screen_Touch.h"
#include "shop/Achievement_Show_Screen.h"
#include "shop/Shop_Screen.h"
#include "ui/Confetti_Control.h"
#include "ui/Delay_Show_Element.h"
#include "ui/Game_Screen.h"
#include "ui/Home_Outfit.h"
#include "ui/Home_Screen.h"
#include "ui/Level_Completed_Screen.h"
#include "ui/Level_Failed_Screen.h"
#include "ui/Loading_Screen.h"
#include "ui/Message_Popup.h"
#include "ui/Not_Enough_Coins_Popup.h"
#include "ui/Progress_Bar.h"
#include "ui/Settings_Popup.h"
#include "ui/Tutorial_Control.h"
#include "ui/Tutorial_Elements.h"
#include "ui/UI_Control.h"

// Buttons may call the operations that take no argument; the ones taking callbacks are the
// flow's (Show of the home, completed and failed screens).
void register_ui_game_types(bl::type_registry& reg) {
    // The fields are pointers that start null, so code following them has to allow for null.
    // Update_All does: it refreshes Game_Screen and Shop_Screen, skipping one that is unset, and
    // touches no other screen. The two popup fields carry a _Control suffix that their types lack.
    reg.add<UI_Control>("UI_Control")
        .field("Screen_Touch", &UI_Control::Screen_Touch)
        .field("Loading_Screen", &UI_Control::Loading_Screen)
        .field("Home_Screen", &UI_Control::Home_Screen)
        .field("Game_Screen", &UI_Control::Game_Screen)
        .field("Level_Completed_Screen", &UI_Control::Level_Completed_Screen)
        .field("Level_Failed_Screen", &UI_Control::Level_Failed_Screen)
        .field("Shop_Screen", &UI_Control::Shop_Screen)
        .field("Achievement_Show_Screen", &UI_Control::Achievement_Show_Screen)
        .field("Tutorial_Elements", &UI_Control::Tutorial_Elements)
        .field("Message_Popup_Control", &UI_Control::Message_Popup_Control)
        .field("Not_Enough_Coins_Popup_Control", &UI_Control::Not_Enough_Coins_Popup_Control)
        .operation<&UI_Control::Update_All>("Update_All");

    // The casts pick the overloads of Show and Hide that take no argument. With several overloads,
    // a bare &Loading_Screen::Show would not tell the compiler which one the template argument
    // means.
    reg.add<Loading_Screen>("Loading_Screen")
        .field("Start_Black", &Loading_Screen::Start_Black)
        .field("Fade_Duration", &Loading_Screen::Fade_Duration)
        .field("Prevent_Touch", &Loading_Screen::Prevent_Touch)
        .operation<static_cast<void (Loading_Screen::*)()>(&Loading_Screen::Show)>("Show")
        .operation<static_cast<void (Loading_Screen::*)()>(&Loading_Screen::Hide)>("Hide");

    // AutoPlayClicked is registered without underscores, unlike its neighbours, and scene data has
    // to spell it the same way.
    reg.add<Home_Screen>("Home_Screen")
        .field("Level_Text", &Home_Screen::Level_Text)
        .operation<&Home_Screen::Play_Button_Clicked>("Play_Button_Clicked")
        .operation<&Home_Screen::AutoPlayClicked>("AutoPlayClicked")
        .operation<&Home_Screen::Hide>("Hide");

    // Only the type name is registered: this entry offers scene data no field to author and no
    // operation to call.
    reg.add<Home_Outfit>("Home_Outfit");

    // Each of the three button fields has a Hide and a Clicked operation, but none is registered
    // that shows a single button again. The pair for Tap_To_Start_Button drops the prefix:
    // Hide_Start_Button and Start_Button_Clicked. The Progress_Bar field only points to a bar,
    // whose type has its own entry below.
    reg.add<Game_Screen>("Game_Screen")
        .field("Coins_Indicator", &Game_Screen::Coins_Indicator)
        .field("Level_Text", &Game_Screen::Level_Text)
        .field("Progress_Bar", &Game_Screen::Progress_Bar)
        .field("Rotate_Button", &Game_Screen::Rotate_Button)
        .field("Next_Button", &Game_Screen::Next_Button)
        .field("Tap_To_Start_Button", &Game_Screen::Tap_To_Start_Button)
        .operation<&Game_Screen::Show>("Show")
        .operation<&Game_Screen::Hide>("Hide")
        .operation<&Game_Screen::Update_Screen>("Update_Screen")
        .operation<&Game_Screen::Hide_Rotate_Button>("Hide_Rotate_Button")
        .operation<&Game_Screen::Rotate_Button_Clicked>("Rotate_Button_Clicked")
        .operation<&Game_Screen::Hide_Next_Button>("Hide_Next_Button")
        .operation<&Game_Screen::Next_Button_Clicked>("Next_Button_Clicked")
        .operation<&Game_Screen::Hide_Start_Button>("Hide_Start_Button")
        .operation<&Game_Screen::Start_Button_Clicked>("Start_Button_Clicked");

    reg.add<Level_Completed_Screen>("Level_Completed_Screen")
        .field("Dollars_Text", &Level_Completed_Screen::Dollars_Text)
        .field("Reward_Text", &Level_Completed_Screen::Reward_Text)
        .operation<&Level_Completed_Screen::Next_Clicked>("Next_Clicked")
        .operation<&Level_Completed_Screen::Hide>("Hide");

    reg.add<Level_Failed_Screen>("Level_Failed_Screen")
        .field("Title_Text", &Level_Failed_Screen::Title_Text)
        .field("Reason_Text", &Level_Failed_Screen::Reason_Text)
        .field("Caught_Title", &Level_Failed_Screen::Caught_Title)
        .field("Caught_Reason", &Level_Failed_Screen::Caught_Reason)
        .field("Finish_Title", &Level_Failed_Screen::Finish_Title)
        .field("Finish_Reason", &Level_Failed_Screen::Finish_Reason)
        .field("Retry_Button", &Level_Failed_Screen::Retry_Button)
        .operation<&Level_Failed_Screen::Retry_Clicked>("Retry_Clicked")
        .operation<&Level_Failed_Screen::Revive_Clicked>("Revive_Clicked")
        .operation<&Level_Failed_Screen::Hide>("Hide");

    reg.add<Delay_Show_Element>("Delay_Show_Element")
        .field("Element", &Delay_Show_Element::Element)
        .field("Trigger_On_Awake", &Delay_Show_Element::Trigger_On_Awake);

    reg.add<Progress_Bar>("Progress_Bar")
        .field("Progress_Fill", &Progress_Bar::Progress_Fill)
        .operation<&Progress_Bar::Show>("Show")
        .operation<&Progress_Bar::Hide>("Hide");

    // Fields only: Level_Started, Level_Stopped, Dragged and Look_Ahead get no name here and are
    // left to C++ callers. The class starts Hint_Distance at 18 and Hint_Seconds at 3, with both
    // pointers null and the three lines empty.
    reg.add<Tutorial_Control>("Tutorial_Control")
        .field("Hint", &Tutorial_Control::Hint)
        .field("Hint_Text", &Tutorial_Control::Hint_Text)
        .field("Door_Hint", &Tutorial_Control::Door_Hint)
        .field("Radar_Hint", &Tutorial_Control::Radar_Hint)
        .field("Police_Hint", &Tutorial_Control::Police_Hint)
        .field("Hint_Distance", &Tutorial_Control::Hint_Distance)
        .field("Hint_Seconds", &Tutorial_Control::Hint_Seconds);
    // The operations form a show and hide pair per field. Calling one whose field is unset does
    // nothing, so a scene may author just one of the hints.
    reg.add<Tutorial_Elements>("Tutorial_Elements")
        .field("Swipe_Freely", &Tutorial_Elements::Swipe_Freely)
        .field("Drag_Drop", &Tutorial_Elements::Drag_Drop)
        .operation<&Tutorial_Elements::Show_Swipe_Freely>("Show_Swipe_Freely")
        .operation<&Tutorial_Elements::Hide_Swipe_Freely>("Hide_Swipe_Freely")
        .operation<&Tutorial_Elements::Show_Drag_Drop>("Show_Drag_Drop")
        .operation<&Tutorial_Elements::Hide_Drag_Drop>("Hide_Drag_Drop");

    reg.add<Confetti_Control>("Confetti_Control")
        .field("Confetti_Particles", &Confetti_Control::Confetti_Particles)
        .operation<&Confetti_Control::Play_Confetti>("Play_Confetti");

    reg.add<Message_Popup>("Message_Popup")
        .field("Canvas_Group", &Message_Popup::Canvas_Group)
        .field("Message_Text", &Message_Popup::Message_Text)
        .operation<&Message_Popup::Hide_Message>("Hide_Message");

    // Give_Coins is the rewarded video's payout, not a button.
    reg.add<Not_Enough_Coins_Popup>("Not_Enough_Coins_Popup")
        .field("Amounts_Text", &Not_Enough_Coins_Popup::Amounts_Text)
        .field("Reward_Text", &Not_Enough_Coins_Popup::Reward_Text)
        .operation<&Not_Enough_Coins_Popup::Watch_Ad_Clicked>("Watch_Ad_Clicked")
        .operation<&Not_Enough_Coins_Popup::Hide_Offer>("Hide_Offer");

    // SFX, Music and Haptics follow one pattern of icon, state text and button operation, so a
    // further setting needs all three entries.
    reg.add<Settings_Popup>("Settings_Popup")
        .field("SFX_Icon", &Settings_Popup::SFX_Icon)
        .field("Music_Icon", &Settings_Popup::Music_Icon)
        .field("Haptics_Icon", &Settings_Popup::Haptics_Icon)
        .field("SFX_State_Text", &Settings_Popup::SFX_State_Text)
        .field("Music_State_Text", &Settings_Popup::Music_State_Text)
        .field("Haptics_State_Text", &Settings_Popup::Haptics_State_Text)
        .field("Window", &Settings_Popup::Window)
        .operation<&Settings_Popup::Show_Popup>("Show_Popup")
        .operation<&Settings_Popup::Hide_Popup>("Hide_Popup")
        .operation<&Settings_Popup::SFX_Button_Clicked>("SFX_Button_Clicked")
        .operation<&Settings_Popup::Music_Button_Clicked>("Music_Button_Clicked")
        .operation<&Settings_Popup::Haptics_Button_Clicked>("Haptics_Button_Clicked")
        .operation<&Settings_Popup::Restore_Purchases_Clicked>("Restore_Purchases_Clicked");
}
