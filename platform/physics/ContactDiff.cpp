/*
 * Compares the overlapping pairs of one physics step with those of the step before and sends the
 * differences to a single listener. Touching gathers pairs, and Report sorts them, merges them
 * with the last list and tells the news. Sides that leave in between are taken out of the last
 * list at once, and their ends are told now, held for ReportSwitchedOff, or dropped. The listener
 * may call back in, so the lists are brought up to date before it is called.
 */
#include "platform/physics/ContactDiff.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "platform/core/SceneObject.h"

namespace carlot {

namespace {

template <class P>
bool Before(const P& x, const P& y) {
    return std::tie(x.first.id, x.second.id) < std::tie(y.first.id, y.second.id);
}

template <class P>
bool SameIds(const P& x, const P& y) {
    return x.first.id == y.first.id && x.second.id == y.second.id;
}

}  // namespace

ContactDiff::ContactDiff(std::function<void(const News&)> hear) : m_hear(std::move(hear)) {}

void ContactDiff::Touching(const Side& a, const Side& b) {
    if (!Reported(a, b)) return;
    // The lower id goes first, so (7, 3) and (3, 7) become the same pair and the duplicate can be
    // removed in Report().
    if (b.id < a.id)
        m_now.push_back({b, a});
    else
        m_now.push_back({a, b});
}

void ContactDiff::Report() {
    std::sort(m_now.begin(), m_now.end(), Before<Pair>);
    m_now.erase(std::unique(m_now.begin(), m_now.end(), SameIds<Pair>), m_now.end());
    std::vector<Pair> ended, begun, persisting;
    std::size_t i = 0, k = 0;
    // Walks two sorted lists together. With (1,2), (1,4) before and (1,4), (2,3) now, (1,2) ended,
    // (1,4) persists and (2,3) began.
    while (i < m_pairs.size() || k < m_now.size()) {
        if (k == m_now.size() || (i < m_pairs.size() && Before(m_pairs[i], m_now[k]))) {
            ended.push_back(std::move(m_pairs[i++]));
        } else if (i == m_pairs.size() || Before(m_now[k], m_pairs[i])) {
            begun.push_back(m_now[k++]);
        } else {
            // The new copy is kept, as a side's flags or body may have changed since the last
            // step.
            persisting.push_back(m_now[k++]);
            ++i;
        }
    }
    // The last step's list keeps its room for the next step's gathering.
    std::swap(m_pairs, m_now);
    m_now.clear();
    // The news runs game code, which may switch either side off meanwhile; copies keep each report readable.
    for (const auto& p : ended) m_hear({Event::End, p.first, p.second});
    for (const auto& p : begun)
        if (StillTouching(p)) m_hear({Event::Begin, p.first, p.second});
    for (const auto& p : persisting)
        if (StillTouching(p)) m_hear({Event::Persist, p.first, p.second});
}

void ContactDiff::ReportSwitchedOff() {
    // Taken out first, so a side switched off by the listener joins a fresh list and is told at
    // the next call, without disturbing this loop.
    auto ends = std::move(m_pendingEnds);
    m_pendingEnds.clear();
    for (const auto& end : ends) m_hear({Event::End, end.leaving, end.staying});
}

void ContactDiff::Leave(Id id, Leaving how) {
    std::vector<PendingEnd> now;
    std::erase_if(m_pairs, [&](const Pair& p) {
        bool leavingFirst = p.first.id == id;
        if (!leavingFirst && p.second.id != id) return false;
        if (how == Leaving::Quietly) return true;
        // The side that leaves goes first whatever its id: when 7 leaves the pair (3, 7), the news
        // names 7, then 3.
        PendingEnd end = leavingFirst ? PendingEnd{p.first, p.second} : PendingEnd{p.second, p.first};
        (how == Leaving::Destroyed ? now : m_pendingEnds).push_back(std::move(end));
        return true;
    });
    // Last, as the news may run game code.
    for (const auto& end : now) m_hear({Event::End, end.leaving, end.staying, false});
}

void ContactDiff::Destroyed(const SceneObject& object) {
    std::vector<PendingEnd> now;
    std::erase_if(m_pendingEnds, [&](const PendingEnd& end) {
        // Checked before the leaving side, so an end whose two sides share the destroyed object is
        // dropped untold.
        if (end.staying.object == &object) return true;
        if (end.leaving.object == &object) {
            now.push_back(end);
            return true;
        }
        return false;
    });
    for (const auto& end : now) m_hear({Event::End, end.leaving, end.staying, false});
}

bool ContactDiff::StillTouching(const Pair& pair) const {
    // The binary search relies on m_pairs being sorted; Leave() only erases from it, which keeps
    // the order.
    auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), pair, Before<Pair>);
    return it != m_pairs.end() && SameIds(*it, pair);
}

}  // namespace carlot
