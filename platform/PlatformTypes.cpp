#include "platform/PlatformTypes.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/minimap/MinimapCamera.h"
#include "platform/minimap/MinimapItem.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/minimap/PlaceSign.h"
#include "platform/minimap/RoadGraph.h"
#include "platform/minimap/RouteLine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "platform/vehicles/AiCarController.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/vehicles/FramingCamera.h"
#include "platform/vehicles/Recovery.h"
#include "platform/vehicles/Walker.h"
#include "platform/visuals/AnimationController.h"
#include "platform/visuals/Camera.h"
#include "platform/visuals/CarLook.h"
#include "platform/visuals/FigureLook.h"
#include "platform/visuals/MeshRenderer.h"
#include "platform/visuals/ModelLook.h"
#include "platform/visuals/TimelinePlayer.h"
#include "platform/visuals/Tween.h"

namespace carlot {

void RegisterPlatformTypes() {
    TypeRegistry::Register<AudioSource>();
    TypeRegistry::Register<MinimapCamera>();
    TypeRegistry::Register<MinimapItem>();
    TypeRegistry::Register<MinimapRenderer>();
    TypeRegistry::Register<PlaceSign>();
    TypeRegistry::Register<RoadGraph>();
    TypeRegistry::Register<RouteLine>();
    TypeRegistry::Register<Collider>();
    TypeRegistry::Register<RigidBody>();
    TypeRegistry::Register<UiButton>();
    TypeRegistry::Register<UiElement>();
    TypeRegistry::Register<UiInputField>();
    TypeRegistry::Register<UiSlider>();
    TypeRegistry::Register<UiText>();
    TypeRegistry::Register<AiCarController>();
    TypeRegistry::Register<CarController>();
    TypeRegistry::Register<DrivingCamera>();
    TypeRegistry::Register<FramingCamera>();
    TypeRegistry::Register<Recovery>();
    TypeRegistry::Register<Walker>();
    TypeRegistry::Register<AnimationController>();
    TypeRegistry::Register<Camera>();
    TypeRegistry::Register<CarLook>();
    TypeRegistry::Register<FigureLook>();
    TypeRegistry::Register<MeshRenderer>();
    TypeRegistry::Register<ModelLook>();
    TypeRegistry::Register<TimelinePlayer>();
    TypeRegistry::Register<Tween>();
}

}  // namespace carlot
