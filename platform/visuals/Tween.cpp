/*
 * Moves one coordinate of an object from a captured start to EndValue, frame by frame. Play
 * captures the start and arms the tween, OnFrame adds up game time and splits it into a pass and a
 * fraction, and ValueAt and Write turn those into a position. Finish places the object exactly at
 * the end of the last pass.
 */
#include "platform/visuals/Tween.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace carlot {

CARLOT_REFLECT(Tween, FIELD(MoveAxis), FIELD(EndValue), FIELD(Duration), FIELD(Snapping), FIELD(Local), FIELD(Ease),
               FIELD(Loops), FIELD(Yoyo), FIELD(PlayOnStart), OP(Play), OP(Pause), OP(Rewind), OP(Restart));

namespace {

// Game time sums float frame lengths; this keeps a move from ending one frame late on rounding.
constexpr double kEndTolerance = 1e-6;

float& Coordinate(Vec3& v, Tween::Axis axis) {
    switch (axis) {
        case Tween::Axis::X:
            return v.x;
        case Tween::Axis::Y:
            return v.y;
        default:
            return v.z;
    }
}

double Eased(Tween::Easing ease, double f) {
    switch (ease) {
        case Tween::Easing::OutQuad:
            return 1 - (1 - f) * (1 - f);
        case Tween::Easing::InOutQuad:
            return f < 0.5 ? 2 * f * f : 1 - 2 * (1 - f) * (1 - f);
        default:
            return f;
    }
}

}  // namespace

void Tween::Play() {
    if (m_complete) return;
    // Captured once and kept over pauses, so resuming continues the same path instead of starting
    // a new one.
    if (!m_start) m_start = Read();
    if (Duration <= 0) {  // nothing to animate: the object is put at the end at once
        Finish();
        return;
    }
    m_playing = true;
    m_playFrame = Clock().FrameCount;
}

void Tween::Pause() {
    m_playing = false;
}

void Tween::Rewind() {
    // m_start is kept, so the next Play runs from the same place even if the object was moved in
    // between.
    if (m_start) Write(*m_start);
    m_elapsed = 0;
    m_playing = false;
    m_complete = false;
}

void Tween::Restart() {
    Rewind();
    Play();
}

Tween& Tween::Move(SceneObject& object, Axis axis, float endValue, float seconds, bool snapping) {
    return StartMove(object, axis, false, endValue, seconds, snapping);
}

Tween& Tween::MoveLocal(SceneObject& object, Axis axis, float endValue, float seconds, bool snapping) {
    return StartMove(object, axis, true, endValue, seconds, snapping);
}

Tween& Tween::StartMove(SceneObject& object, Axis axis, bool local, float endValue, float seconds, bool snapping) {
    // Only tweens made here carry m_madeByMove, so one added and set up by other code is never
    // taken over.
    Tween* tween = nullptr;
    for (Tween* t : object.GetAll<Tween>())
        if (t->m_madeByMove && t->MoveAxis == axis && t->Local == local) tween = t;
    if (!tween) {
        tween = &object.Add<Tween>();
        tween->m_madeByMove = true;
    }
    tween->MoveAxis = axis;
    tween->Local = local;
    tween->EndValue = endValue;
    tween->Duration = seconds;
    tween->Snapping = snapping;
    tween->Ease = Easing::Linear;
    tween->Loops = 1;
    tween->Yoyo = false;
    // Without a start, Play reads the object's present position; with m_complete left set, it
    // would return at once.
    tween->m_start.reset();
    tween->m_elapsed = 0;
    tween->m_playing = false;
    tween->m_complete = false;
    tween->Play();
    return *tween;
}

void Tween::OnFirstFrame() {
    if (PlayOnStart) Play();
}

void Tween::OnFrame() {
    if (!m_playing || Clock().FrameCount == m_playFrame || Clock().DeltaTime <= 0) return;
    m_elapsed += Clock().DeltaTime;
    if (Duration <= 0) {  // shortened to nothing while playing
        Finish();
        return;
    }
    // With Loops 3 and Duration 2 the tween ends at 6 s. A negative Loops skips this test and
    // never ends here.
    if (Passes() > 0 && m_elapsed + kEndTolerance >= Passes() * static_cast<double>(Duration)) {
        Finish();
        return;
    }
    double passes = m_elapsed / Duration;
    double pass = std::floor(passes);
    // At 5 s with Duration 2, passes is 2.5, so pass 2 is half done. Only its parity is handed on,
    // which keeps the cast to int in range however long an endless tween runs.
    Write(ValueAt(static_cast<int>(std::fmod(pass, 2.0)), passes - pass));
}

float Tween::Read() const {
    Vec3 p = Local ? Owner().LocalPosition() : Owner().Position();
    return Coordinate(p, MoveAxis);
}

void Tween::Write(float value) {
    Vec3 p = Local ? Owner().LocalPosition() : Owner().Position();
    Coordinate(p, MoveAxis) = value;
    if (Local)
        Owner().SetLocalPosition(p);
    else
        Owner().SetPosition(p);
}

float Tween::ValueAt(int pass, double fraction) const {
    // Reversed before easing, so the way back retraces the same curve.
    if (Yoyo && pass % 2 == 1) fraction = 1 - fraction;
    double start = m_start.value_or(EndValue);
    double value = start + (EndValue - start) * Eased(Ease, fraction);
    return static_cast<float>(Snapping ? std::round(value) : value);
}

void Tween::Finish() {
    int lastPass = Passes() > 0 ? Passes() - 1 : 0;
    if (Passes() > 0 && Duration > 0) m_elapsed = Passes() * static_cast<double>(Duration);
    // With Yoyo and Loops 2 the last pass is 1, fraction 1 becomes 0, and the object ends at its
    // start.
    Write(ValueAt(lastPass % 2, 1.0));
    m_playing = false;
    m_complete = true;
}

}  // namespace carlot
