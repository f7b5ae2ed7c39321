#pragma once

#include "platform/core/Reflection.h"

namespace carlot {

class SceneObject;

// A person the renderer models and poses, on the object of its MeshRenderer (Person): the figure wears the
// renderer's materials (shirt, skin, trousers, hair and shoes, in that order). It walks while it moves, talks with
// its hands while TalkingWhile is on (a conversation's marker over its head), works with raised arms while the
// animation controller above it has "Repair" set, and otherwise stands at ease.
class FigureLook : public Component {
    CARLOT_COMPONENT(FigureLook)
public:
    Ref<SceneObject> TalkingWhile;
    int Variant = 0;  ///< picks the hair and the build, so a crowd is not all one person
};

}  // namespace carlot
