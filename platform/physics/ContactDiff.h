#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Ref.h"

namespace carlot {

class SceneObject;

// Which contacts begin, persist and end from one physics step to the next, and who hears of them. The world tells
// it the pairs of colliders overlapping after each step and who leaves the world; it tells `hear` what happened, in
// the order the game relies on: ends, then begins, then persists, each in the order the colliders joined the world.
//
// Only pairs with a trigger in them and something that moves (a body, or a collider carried by one) are contacts.
// A side switched off ends its contacts at the start of the next step, told to both sides; a side destroyed ends
// them at once, told to the live side only, while the destroyed object can still be read. A side that leaves while
// a step's news goes round hears nothing more of that step.
class ContactDiff {
public:
    using Id = std::uint64_t;

    // A collider as its contacts see it.
    struct Side {
        Id id = 0;                    ///< order of joining the world
        Ref<SceneObject> object;      ///< the collider's object
        Ref<SceneObject> bodyObject;  ///< the object of the body it moves with, if any; it hears the contacts too
        bool trigger = false;
        bool moves = false;  ///< a rigid body, or a collider carried by one
    };

    enum class Event { Begin, Persist, End };

    // One piece of news. `first` joined the world before `second`, except for an end caused by a side leaving,
    // where `first` is the side that left.
    struct News {
        Event event;
        const Side& first;
        const Side& second;
        bool firstHears = true;  ///< false when `first` was destroyed: only `second` hears
    };

    // How a side leaves the world.
    enum class Leaving {
        SwitchedOff,  ///< its contacts end at the next step, for both sides
        Destroyed,    ///< its object is being destroyed: its contacts end now, for the live side only
        Quietly,      ///< the scene is torn down: nobody hears anything
    };

    explicit ContactDiff(std::function<void(const News&)> hear);

    // Whether two colliders overlapping makes a contact anyone hears of.
    static bool Reported(const Side& a, const Side& b) { return (a.trigger || b.trigger) && (a.moves || b.moves); }

    // The end of a step: every overlapping pair, in any order, repeats allowed; then Report() compares them with
    // the last step's.
    void Touching(const Side& a, const Side& b);
    void Report();

    // Ends of the sides switched off since the last step; the world tells them before it steps.
    void ReportSwitchedOff();

    void Leave(Id id, Leaving how);
    // The object of a side that left is being destroyed before its end was told: the live side hears it now. A side
    // whose object is being destroyed hears no more ends.
    void Destroyed(const SceneObject& object);

    std::size_t Count() const { return m_pairs.size(); }  ///< reported pairs overlapping now

private:
    struct Pair {
        Side first, second;  ///< first joined the world before second
    };
    struct PendingEnd {
        Side leaving, staying;
    };

    bool StillTouching(const Pair& pair) const;

    std::function<void(const News&)> m_hear;
    std::vector<Pair> m_pairs;  ///< overlapping after the last step, sorted by ids
    std::vector<Pair> m_now;    ///< gathered for this step
    std::vector<PendingEnd> m_pendingEnds;
};

}  // namespace carlot
