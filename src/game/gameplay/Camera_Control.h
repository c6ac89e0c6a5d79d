#pragma once
// The camera rig of the main scene: the game's cameras sit under it and move with it. At
// each level play it goes back to the world origin and measures its offset to the player
// (a revive's play keeps both, so the revived player is framed as before);
// while the level plays it eases its z towards hers every frame, leaving x and y alone, so
// the view travels along the course but not sideways. It can also glide a final camera
// from the main camera's pose to its own.
#include "platform/render_data/camera.h"
#include "platform/runtime/runtime.h"

class PlayerContainer;

class Camera_Control final : public bl::component {
public:
    // Authored. The main and final cameras share one parent, so copying local poses puts
    // the final camera exactly where the main camera is.
    bl::camera* Main_Camera = nullptr;
    bl::camera* Final_Camera = nullptr;
    bl::camera* Home_Camera = nullptr;
    bl::camera* Game_Camera = nullptr;

    bool IsFollowing = false;

    // How quickly the rig closes on the player: the fraction per frame is frame time * 5.
    static constexpr float Follow_Rate = 5;
    static constexpr float Final_Camera_Duration = 0.75f;

    bl::vec3 OffSet() const { return _offset; }
    void OffSet(bl::vec3 offset) { _offset = offset; }

    void Init();
    void Tick() { FollowThePlayer(); }
    void FollowThePlayer();
    void SetFinalCamera();

    // Camera switches the flow calls; the single game view needs no change for them.
    void Set_Home_Camera() {}
    void Animate_Camera(bl::camera* /*target*/, float /*duration*/) {}
    // The revive's camera step: the level goes on with the view it had, so the next level
    // play keeps the rig where it is and the offset measured at the level's start, and
    // frames the revived player as it framed her before.
    void Set_Game_Camera() { _keepFraming = true; }

protected:
    void on_enable() override;

private:
    ::PlayerContainer* _player = nullptr;
    bl::vec3 _offset{};
    bool _keepFraming = false;
};
