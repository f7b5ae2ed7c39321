# The modules of the game and the edges between them. This one table decides what each library links
# (cmake/ModuleTargets.cmake), what each link check links (cmake/LayerChecks.cmake), what every include may name
# (cmake/CheckLayers.cmake, a step of the build) and what docs/architecture.md draws. A new dependency is one line
# here, in the same commit as the include that needs it.
#
# carlot_module(NAME LIBRARY|EXECUTABLE target [FOLDERS folder...] [FILES file...] [USES module[:door]...]
#               [DOOR header...])
#   FOLDERS  every file below these folders belongs to the module, unless another module names it in FILES
#   FILES    files that belong to the module wherever they stand; a .cpp takes its .h along
#   USES     the modules its files may include and its target links; `module:door` allows that module's DOOR only
#   DOOR     the only headers of this module that a `module:door` user may include
#
# carlot_library(NAME [HEADERS regex] [PLACES folder/ or file...] [MODULES module...] [TARGETS target...] [DOOR header])
#   a third-party library: only files in PLACES or of MODULES may include headers matching HEADERS (an include path
#   that starts with it); the module holding them links TARGETS; everyone else goes through DOOR, when there is one.
include(${CMAKE_CURRENT_LIST_DIR}/ModuleGraph.cmake)

# The runtime: scene objects, physics, vehicles, UI model, store, network and services. It knows nothing above it.
carlot_module(platform LIBRARY carlot_platform FOLDERS platform)

# The ad layer with the remote configuration and analytics it is driven by. The game sees only its door.
carlot_module(adlayer LIBRARY carlot_adlayer FOLDERS ads analytics USES platform
              DOOR ads/AdMoment.h ads/AdEnumerations.h)

# The play scene, the economy, the HUD, the auction house and the front end: singletons that call each other by
# name, as the game's design has them, so one library; the folders stay for finding things.
carlot_module(play LIBRARY carlot_play FOLDERS world economy hud auction frontend USES platform adlayer:door)

# The showroom and the demo: they turn and show the cars, and know nothing of the trade.
carlot_module(viewers LIBRARY carlot_viewers FOLDERS viewers USES platform)

# The wiring: scene builders, console, headless runner, the registration of every folder's types.
carlot_module(app LIBRARY carlot_app FOLDERS app USES platform adlayer play viewers)

# The tools that play the game by themselves (autoplay, headless runner, test city).
carlot_module(tools LIBRARY carlot_tools FOLDERS tools USES platform adlayer play viewers app)

# The window's pure logic: rich text, hotkeys and slider keys, input mapping, frame statistics, the screenshot check,
# the sound mix and synthesis, the player's settings and key bindings, the HUD's scale, where driven wheels are drawn,
# the sun's view for the shadows, the geometry of every shape and model, the canvas's place in the window, where the minimap writes names. No SDL, GL
# or ImGui, so tests link it.
carlot_module(desktop_pure LIBRARY carlot_desktop_pure USES platform
              FILES desktop/AudioSynth.cpp desktop/BannerTextLayout.cpp desktop/BuildingModel.cpp desktop/CanvasPlacement.cpp desktop/CarModel.cpp
                    desktop/CarWheelPlacement.cpp desktop/DesktopSettings.cpp desktop/FigureModel.cpp desktop/FrameStats.cpp
                    desktop/FrameStatsAroundCovers.cpp desktop/GroundCover.cpp desktop/HotkeyAssigner.cpp
                    desktop/HudInput.cpp desktop/HudScaler.cpp desktop/InputMapper.cpp desktop/KeyBindings.cpp desktop/KeyNames.cpp
                    desktop/MachineModel.cpp desktop/Mat4.cpp desktop/MinimapLabels.cpp desktop/MeshBuilder.cpp desktop/ModelLibrary.cpp
                    desktop/RichText.cpp desktop/RichTextLayout.cpp desktop/ScreenshotCheck.cpp
                    desktop/SliderKeys.cpp desktop/SpeedReading.cpp desktop/StreetModel.cpp desktop/SunView.cpp desktop/VoiceMix.cpp)

# The window: SDL2 for the window, input and sound, OpenGL 3.3 core for drawing, Dear ImGui for the HUD. Linked only
# into the game's executable, never into tests or the headless runner.
carlot_module(desktop LIBRARY carlot_desktop FOLDERS desktop USES platform desktop_pure)

# The check CI runs on a screenshot: reads a PNG and tells a drawn world from a blank or broken frame.
carlot_module(screenshot_check EXECUTABLE carlot_screenshot_check FILES desktop/tools/ScreenshotCheckMain.cpp
              USES desktop_pure desktop)

# The game's executable: the command line, and the window or the headless run.
carlot_module(main EXECUTABLE carlot FILES app/main.cpp
              USES platform adlayer play viewers app tools desktop_pure desktop)

# Libraries from Debian, each behind its own place.
carlot_library(Bullet HEADERS "bt[A-Z]|Bullet|LinearMath/" PLACES platform/physics/ TARGETS PkgConfig::BULLET
               DOOR platform/physics/PhysicsWorld.h)
carlot_library(SQLite HEADERS "sqlite3" PLACES platform/store/PreferencesStore.cpp
               platform/services/AnalyticsOutbox.cpp TARGETS SQLite::SQLite3 DOOR platform/store/PreferencesStore.h)
carlot_library(curl HEADERS "curl/" PLACES platform/net/ TARGETS CURL::libcurl DOOR platform/net/HttpClient.h)
carlot_library(JSON HEADERS "nlohmann/" PLACES platform/store/Json.cpp TARGETS nlohmann_json::nlohmann_json
               DOOR platform/store/Json.h)
carlot_library(Threads MODULES platform TARGETS Threads::Threads)
carlot_library(SDL HEADERS "SDL" MODULES desktop TARGETS SDL2::SDL2)
carlot_library(OpenGL HEADERS "GL/" MODULES desktop TARGETS OpenGL::GL)
carlot_library(ImGui HEADERS "imgui|backends/imgui" MODULES desktop TARGETS PkgConfig::IMGUI)
carlot_library(stb HEADERS "stb_" PLACES desktop/PngFile.cpp TARGETS PkgConfig::STB DOOR desktop/PngFile.h)
carlot_library(GoogleTest HEADERS "gtest/|gmock/" PLACES tests/)
carlot_library(cpp-httplib HEADERS "httplib" PLACES tests/ bench/)
carlot_library(Benchmark HEADERS "benchmark/" PLACES bench/)
