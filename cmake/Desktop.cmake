# The game in a window: SDL2 for the window, input and sound, OpenGL 3.3 core for drawing, Dear ImGui for the HUD.
# All from Debian: libsdl2-dev, libgl-dev, libimgui-dev (its SDL2 and OpenGL3 backends are inside its libimgui.a,
# and it brings libstb-dev, whose PNG writer the screenshots use). The HUD's font is Debian's fonts-dejavu-core,
# read at run time.
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

add_library(carlot_desktop STATIC ${CARLOT_DESKTOP_SOURCES})
target_link_libraries(carlot_desktop PUBLIC carlot_platform PRIVATE PkgConfig::IMGUI SDL2::SDL2 OpenGL::GL)

# The check CI runs on a screenshot: reads a PNG and tells a drawn world from a blank or broken frame.
add_executable(carlot_screenshot_check desktop/tools/ScreenshotCheckMain.cpp desktop/ScreenshotCheck.cpp
               desktop/PngFile.cpp)
target_include_directories(carlot_screenshot_check PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(carlot_screenshot_check PRIVATE PkgConfig::IMGUI)
add_dependencies(carlot carlot_screenshot_check)

# The window's pure logic (rich text, hotkeys and slider keys, input mapping, frame statistics, the screenshot
# check, the sound mix and synthesis, the player's settings and key bindings, the HUD's scale and what a key does to it, where driven wheels
# are drawn, the sun's view for the shadows, the geometry of every shape and model) includes no SDL, GL or ImGui:
# the tests in tests/desktop/ compile it in directly, since the test binary never links the window.
set(CARLOT_DESKTOP_PURE_SOURCES
    desktop/AudioSynth.cpp desktop/DesktopSettings.cpp desktop/FrameStats.cpp desktop/FrameStatsAroundCovers.cpp
    desktop/HotkeyAssigner.cpp desktop/InputMapper.cpp desktop/RichText.cpp desktop/RichTextLayout.cpp desktop/ScreenshotCheck.cpp
    desktop/VoiceMix.cpp desktop/CarWheelPlacement.cpp desktop/SliderKeys.cpp desktop/KeyNames.cpp
    desktop/KeyBindings.cpp desktop/HudScaler.cpp desktop/Mat4.cpp desktop/SunView.cpp desktop/MeshBuilder.cpp
    desktop/CarModel.cpp desktop/FigureModel.cpp desktop/BuildingModel.cpp desktop/StreetModel.cpp
    desktop/MachineModel.cpp desktop/ModelLibrary.cpp desktop/GroundCover.cpp desktop/HudInput.cpp)
