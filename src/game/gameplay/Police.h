#pragma once
// A police officer. The first contact with the player while her wanted meter is above 50
// starts a chase: every physics step the officer is pushed towards her, faster and faster,
// and turned to face her, until the meter drops to 50 or below and it gives up for good. A
// later contact while the meter is above 50 is a catch: every officer celebrates, she
// kneels and the level is lost at once. A revive sends the officers back to their posts:
// the revived player plays on from where she was caught.
#include <cstdint>

#include "platform/anim/animator.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/runtime.h"

class PlayerInteractions;

class Police final : public bl::component {
public:
    // Authored.
    float _speed = 0;              // chase speed factor (times the physics step length)
    float _increaseRatio = 0.125f; // growth of the speed multiplier per second of chase

    void Init();
    void FixedTick();
    void OnHitPlayer(bl::collider& other);

    void on_trigger_enter(bl::collider& other) override { OnHitPlayer(other); }

    bool IsFollowing() const { return _isFollowing; }
    bool HasGivenUp() const { return _isBeforeFollowed; }
    float SpeedMultiplier() const { return _speedMultiplier; }
    std::int32_t CatchCount() const { return _catchCount; }

protected:
    void on_enable() override;

private:
    void Listen_To_Steps();
    void Stop_Listening_To_Steps();
    void Stand_Down(const ::PlayerInteractions& revived);
    int Contacts_With(const ::PlayerInteractions& revived) const;
    void GiveUp();
    void Chase();
    void Catch();
    void Celebrate();
    void Play(const char* state);
    void Stop();

    bl::animator* _animator = nullptr;
    bl::rigid_body* _rigidbody = nullptr;
    ::PlayerInteractions* _player = nullptr;
    float _speedMultiplier = 1;
    bool _isFollowing = false;
    bool _isBeforeFollowed = false; // gave up; final
    bool _isFollowOnce = true;      // no contact with the player yet
    std::int32_t _catchCount = 0;
    // Contacts the physics will report for a revived player who appeared inside this
    // officer; they are not hers to answer for, so they are not counted.
    int _contactsToSkip = 0;
};
