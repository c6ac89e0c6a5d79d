#include "gameplay/Police.h"

#include <algorithm>
#include <vector>

#include "audio/Audio_Control.h"
#include "gameplay/PlayerContainer.h"
#include "gameplay/PlayerInteractions.h"
#include "gameplay/Player_Control.h"
#include "gameplay/Tags.h"
#include "level/Game_Control.h"
#include "platform/physics/collider.h"
#include "platform/physics/world_shape.h"
#include "platform/services/debug_log.h"

void Police::on_enable() {
    owner_world().join_roll(*this, _rollPlace);
    if (::Game_Control* game = GDG::Game_Control)
        game->Add_Level_Play_Listener(bl::callback::bind<&Police::Init>(this), until_disabled());
    if (_isFollowing) Listen_To_Steps();
}

void Police::on_disable() { owner_world().leave_roll(*this, _rollPlace); }

// FixedTick acts only while the officer chases, so it stands in the per-physics-step list
// only from the chase's start: a long course's thousands of waiting officers cost a step
// nothing. Officers' ticks touch nothing of each other's, so where in the list one stands
// changes nothing.
void Police::Listen_To_Steps() {
    if (::Game_Control* game = GDG::Game_Control)
        game->Add_Fixed_Update_Listener(bl::callback::bind<&Police::FixedTick>(this), until_disabled());
}

// Called outside the per-physics-step pass only (a contact, a level play): leaving during
// the pass would make the next listener miss it.
void Police::Stop_Listening_To_Steps() {
    if (::Game_Control* game = GDG::Game_Control)
        game->Remove_Fixed_Update_Listener(bl::callback::bind<&Police::FixedTick>(this));
}

void Police::Init() {
    _animator = object().get_component<bl::animator>();
    _rigidbody = object().get_component<bl::rigid_body>();
    ::PlayerInteractions* player = owner_world().find_first<::PlayerInteractions>();
    // A level play that finds another player than the one this officer knew is a revive:
    // the new player stands where the old one was caught or lost.
    if (_player && player && player != _player) Stand_Down(*player);
    _player = player;
}

// ---------------------------------------------------------------- after a revive

void Police::Stand_Down(const ::PlayerInteractions& revived) {
    // Every officer stops and stands; one that has not given up forgets its chase and the
    // contacts it counted and waits as at the start (giving up stays final). The revived
    // player is fresh: nobody chases her, so nobody is counted in her chaser count.
    Stop();
    Play("Police_Idle");
    if (!_isBeforeFollowed) {
        _isFollowing = false;
        _isFollowOnce = true;
        _catchCount = 0;
    }
    Stop_Listening_To_Steps();
    // She appears where she was caught, inside the officer who caught her: that overlap
    // is reported at the next physics step and would chase or catch her on the spot.
    _contactsToSkip = Contacts_With(revived);
}

int Police::Contacts_With(const ::PlayerInteractions& revived) const {
    // The pairs the physics reports: an active collider of this officer against one of the
    // player's, at least one of the two a trigger, overlapping now.
    std::vector<bl::collider*> own, hers;
    object().get_components_in_children(own);
    revived.object().get_components_in_children(hers);
    int contacts = 0;
    for (const bl::collider* a : own)
        for (const bl::collider* b : hers)
            if ((a->is_trigger || b->is_trigger) && bl::overlaps(bl::place(*a), bl::place(*b))) ++contacts;
    return contacts;
}

void Police::Play(const char* state) {
    if (_animator) _animator->play(state);
}

void Police::Stop() {
    if (_rigidbody) _rigidbody->set_velocity({});
}

// ---------------------------------------------------------------- the chase

void Police::FixedTick() {
    if (!_isFollowing || _isBeforeFollowed || !_player) return;
    if (_player->GetWantedRatio() <= PlayerInteractions::Chase_Above) {
        GiveUp();
        return;
    }
    Chase();
}

void Police::GiveUp() {
    _isBeforeFollowed = true;
    _player->SetFollowingPoliceCount(_player->FollowingPoliceCount() - 1);
    Stop();
    Play("Police_Idle");
}

void Police::Chase() {
    const float step = time().fixed_delta;
    const bl::vec3 target = _player->object().world_position();
    const bl::vec3 towards = target - object().world_position();
    const float distance = towards.length();
    const bl::vec3 direction = distance > 0 ? towards / distance : bl::vec3{};
    // The step length is part of the velocity: _speed is a factor, not units per second.
    if (_rigidbody) _rigidbody->set_velocity(direction * (_speed * step * _speedMultiplier));
    object().look_at(target);
    _speedMultiplier += step * _increaseRatio;
}

// ---------------------------------------------------------------- contact with the player

void Police::OnHitPlayer(bl::collider& other) {
    if (other.object().tag != Tags::Player) return;
    if (_contactsToSkip > 0) {
        --_contactsToSkip;
        return;
    }
    bl::debug_log("Police hit player");
    const bool wanted = _player && _player->GetWantedRatio() > PlayerInteractions::Chase_Above;
    if (wanted) ++_catchCount;
    // An officer's first contact never catches; every later one does once two contacts
    // were made while she was wanted.
    if (_catchCount >= 2 && !_isFollowOnce) Catch();
    if (!_isFollowOnce) return;
    _isFollowOnce = false;
    if (!wanted) return; // met while not wanted: this officer never chases
    Play("Police_Running");
    if (GDG::Audio_Control) GDG::Audio_Control->Play_Siren();
    _isFollowing = true;
    _player->SetFollowingPoliceCount(_player->FollowingPoliceCount() + 1);
    Listen_To_Steps();
}

void Police::Catch() {
    ::Player_Control* player = GDG::Player_Control;
    if (player && player->Container) player->Container->IsFinished = true;
    if (GDG::Audio_Control) GDG::Audio_Control->Play_Catch();
    for (Police* officer : All_Active_Police()) officer->Celebrate();
    if (player && player->Interactions) {
        player->Interactions->Caught();
        if (bl::animator* animator = player->Interactions->GetAnimator()) animator->play("Knee");
    }
    if (player) player->Level_Failed();
    bl::debug_log("cathed");
}

// Every active officer of the loaded scenes, this one included: the world's roll of them, which
// costs what the officers are, not what the level holds. Celebrating changes only the officer,
// its body (the physics moves the bodies it wakes in their own order) and its animator (whose
// system advances in creation order), so the order they celebrate in shows nowhere but in the
// line an animator without the victory state writes: then they go in hierarchy order.
std::vector<Police*> Police::All_Active_Police() const {
    const bl::world& w = owner_world();
    std::vector<Police*> officers = w.roll<Police>();
    const auto refuses = [](const Police* p) { return p->_animator && !p->_animator->has_state("Police_Victory"); };
    if (std::any_of(officers.begin(), officers.end(), refuses))
        std::sort(officers.begin(), officers.end(),
                  [&w](const Police* a, const Police* b) { return w.comes_before(a->object(), b->object()); });
    return officers;
}

void Police::Celebrate() {
    Play("Police_Victory");
    _isFollowing = false;
    Stop();
    Stop_Listening_To_Steps();
}
