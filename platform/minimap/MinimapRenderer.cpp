/*
 * Resolves the camera the minimap draws from, checking its state afresh on each call.
 */
#include "platform/minimap/MinimapRenderer.h"

namespace carlot {

CARLOT_REFLECT(MinimapRenderer, FIELD(ShownCamera), OP(Show));

MinimapCamera* MinimapRenderer::View() const {
    MinimapCamera* camera = ShownCamera.Get();
    return camera && camera->ActiveAndEnabled() ? camera : nullptr;
}

}  // namespace carlot
