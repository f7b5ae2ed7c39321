#include "frontend/FrontendTypes.h"

#include "frontend/AudioManager.h"
#include "platform/core/Reflection.h"

namespace carlot {

void RegisterFrontendTypes() {
    TypeRegistry::Register<AudioManager>();
}

}  // namespace carlot
