#pragma once
// Moves the player: she stands still until the first pointer-down of the level, then walks
// along the course (local +z) at forwardSpeed, while horizontal drags steer her sideways
// between two world x bounds. Once IsFinished is set (finish line or catch) she stays put.
// The tap-to-start prompt goes at the first touch, and with the level's end when she was
// never set going (a revived player caught again at once), so it never sits under the
// outcome screens.
#include "platform/runtime/runtime.h"

class PlayerContainer final : public bl::component {
public:
    // Authored.
    float forwardSpeed = 0;          // world units per second
    float _leftBound = 0;            // smallest world x
    float _rightBound = 0;           // largest world x
    bl::game_object* _tapToStartText = nullptr; // the prompt hidden at the first touch

    // Set by the finish and by a catch; never set back within a level.
    bool IsFinished = false;

    // World units of sideways movement per pixel of horizontal drag.
    static constexpr float Steer_Per_Pixel = 0.015f;

    void PointerDown(bl::vec2 pos);
    void DragPlayer(bl::vec2 delta);
    void Tick();
    // Extension point: the container's level-play listener, subscribed with Tick; no effect in
    // this game.
    void Init() {}
    void OnLevelStop();

    bool IsTapToStartPressed() const { return _isTapToStartPressed; }

protected:
    void on_enable() override;

private:
    bool _isTapToStartPressed = false;
    bool _once = false;
};
