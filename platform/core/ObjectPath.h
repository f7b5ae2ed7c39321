#pragma once

#include <string>
#include <string_view>

namespace carlot {

class Component;
class Scene;
class SceneObject;

// Paths by which the console, tests and text-typed references name objects:
//   "/City/Office/Computer"          names from a scene root, then optional child indices ("/City/0/2")
//   "UI_Manager.ChatBtn"             a reference field of a live component of that type
//   "GameManager.FPS_Positons[3]/0"  an element of a reference-array field, then child indices
// Sets `error` and returns null when nothing matches.
SceneObject* ResolveObjectPath(Scene& scene, std::string_view path, std::string& error);

// A component: "PlayerWallet" (the live instance of that type) or "PATH:Type".
Component* ResolveComponent(Scene& scene, std::string_view target, std::string& error);

// The live component of a type by name, preferring one that is active.
Component* FindLiveComponent(Scene& scene, std::string_view typeName);

}  // namespace carlot
