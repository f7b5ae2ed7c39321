#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace carlot {

class SceneObject;

// How many volumes of each other object touch this one. An object made of several volumes (a car with its body,
// the reach the walker steps into and its seller) reports a contact for each: counted here, it arrives with the
// first of them and leaves with the last.
class ContactVolumes {
public:
    // True for the first volume of `other`: it has arrived.
    bool Begins(SceneObject& other);
    // True for the last volume of `other`, and for an end no begin was counted for (the count was cleared while it
    // stood there): it has left.
    bool Ends(SceneObject& other);
    // Switched off, its owner hears no ends; switched on again, its contacts begin afresh.
    void Clear() { m_touching.clear(); }
    // Some live object of that tag touches this one.
    bool AnyTagged(std::string_view tag) const;

private:
    struct Touching {
        std::weak_ptr<SceneObject> other;  ///< compared by identity, so an end still matches once it is destroyed
        int volumes = 0;
    };
    std::vector<Touching> m_touching;

    std::vector<Touching>::iterator Find(SceneObject& other);
};

}  // namespace carlot
