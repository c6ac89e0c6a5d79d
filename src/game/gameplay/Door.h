#pragma once
// A door on the course: gives the player one named piece for one outfit slot. Entering it
// plays the changing-cabin animation, sends off its particle effect and hides the door
// 0.833 s later; the player's interactions swap the worn piece and lower the meter.
#include <cstdint>
#include <string>

#include "gameplay/Appearance.h"
#include "platform/anim/animator.h"
#include "platform/anim/particle_effect.h"
#include "platform/runtime/runtime.h"

class Door final : public bl::component {
public:
    // Authored.
    bl::game_object* Dress = nullptr; // the sample piece shown in the cabin
    DressType dressType = DressType::Top;
    std::string whatDress;            // name of the piece this door gives
    std::int32_t ChangeRatio = 0;     // how much the wanted meter drops
    bl::particle_effect* _particle = nullptr;

    static constexpr float Hide_Delay = 0.833f;

    const std::string& GetWhatDress() const { return whatDress; }

    void Init();
    void PlayCabinAnimation();
    // A hair door's cabin also shows the hair on a stand: Dress's grandparent, its second
    // child, that one's sixth child; nullptr when the scene has no object there.
    bl::game_object* Hair_Extra() const;

protected:
    void on_enable() override;

private:
    void Hide();

    bl::animator* _animator = nullptr;
};
