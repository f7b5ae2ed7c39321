#pragma once

#include "platform/core/Reflection.h"
#include "platform/minimap/MinimapCamera.h"
#include "platform/visuals/Camera.h"

namespace carlot {

// What the screen shows while the player talks to someone. The walker is taken off the screen for the talk, and
// its eyes and its minimap camera with it: this view frames the person and the car the talk is about, and keeps
// the minimap drawing the streets around the spot where the player stands. It ends by itself once the talk is
// over or the walker is back, and hands the minimap back as it found it.
class ChatView : public Component {
    CARLOT_COMPONENT(ChatView)
public:
    Ref<Camera> Lens;
    Ref<MinimapCamera> Map;
    float LensHeight = 1.2f;     ///< metres above the middle of what is framed
    float ClosestDistance = 4;   ///< metres from the middle of what is framed
    float CarHalfLength = 2.4f;  ///< metres of a car to keep in the picture beyond its centre
    float CarReach = 15;         ///< metres: a car further from the person is not part of the talk

    // Switches the view on, looking at `person` and at `car` (when given and near them) from the side of the
    // walker, and shows the walker's surroundings on the minimap.
    void Frame(SceneObject& person, SceneObject* car, const SceneObject& walker);

    void OnFrame() override;
    void OnDisabled() override;

private:
    Ref<MinimapCamera> m_mapBefore;
};

}  // namespace carlot
