#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Reflection.h"

namespace carlot {

// Moves its object along one axis to EndValue over Duration seconds of game time: the repair-bay lifts, the
// car-wash brushes, the auction's stage doors and cars. Only that one coordinate is written, so other code may move
// the object along the other axes meanwhile. It advances while its object is on and stands still while the game is
// paused (time scale 0).
//
// Play starts from wherever the object is at the first play and resumes after a pause; Rewind puts the object back
// at that start and waits for the next Play; a completed tween stays complete until it is rewound or restarted.
class Tween : public Component {
    CARLOT_COMPONENT(Tween)
public:
    enum class Axis { X, Y, Z };
    enum class Easing { Linear, OutQuad, InOutQuad };

    Axis MoveAxis = Axis::Y;
    float EndValue = 0;     ///< metres, on MoveAxis
    float Duration = 1;     ///< seconds of game time for one pass
    bool Snapping = false;  ///< every position rounded to whole units, the end value included
    bool Local = false;     ///< move the local position (relative to the parent) instead of the world position
    Easing Ease = Easing::Linear;
    int Loops = 1;      ///< passes before it completes; -1 (any negative) repeats until paused or rewound
    bool Yoyo = false;  ///< every second pass runs back to the start
    bool PlayOnStart = false;

    void Play();
    void Pause();
    void Rewind();
    void Restart();  ///< Rewind, then Play

    bool IsPlaying() const { return m_playing; }
    bool IsComplete() const { return m_complete; }
    double Elapsed() const { return m_elapsed; }  ///< seconds of game time played since the start

    // "Move the lift's Y to 2.5 over 3 s": plays at once, on a tween of the object kept for this axis, so a new move
    // along the same axis replaces the previous one instead of fighting it. The move starts where the object is now.
    static Tween& Move(SceneObject& object, Axis axis, float endValue, float seconds, bool snapping = false);
    static Tween& MoveLocal(SceneObject& object, Axis axis, float endValue, float seconds, bool snapping = false);

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    static Tween& StartMove(SceneObject& object, Axis axis, bool local, float endValue, float seconds, bool snapping);
    int Passes() const { return Loops == 0 ? 1 : Loops; }  ///< negative: endless
    float Read() const;
    void Write(float value);
    float ValueAt(int pass, double fraction) const;
    void Finish();

    std::optional<float> m_start;
    double m_elapsed = 0;
    bool m_playing = false;
    bool m_complete = false;
    bool m_madeByMove = false;
    std::int64_t m_playFrame = -1;  ///< the frame it was played in, which does not count towards its time
};

}  // namespace carlot
