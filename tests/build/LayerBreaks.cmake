# cmake -DSOURCE_DIR=... -DWORK_DIR=... -P tests/build/LayerBreaks.cmake
# The include check of the build, with the project's own module table, on a small tree that follows every rule, then
# on the same tree with one deliberate break at a time: each break must fail the check with the message of its rule,
# and with nothing else.
cmake_minimum_required(VERSION 3.25)
set(check "${SOURCE_DIR}/cmake/CheckLayers.cmake")

# A few files of each module, every include allowed: the game through the ad layer's door, the wiring into the whole
# ad layer, the window on its pure part, each third-party library in its place.
set(tree
    "platform/core/Log.h|#include <string>"
    "platform/core/Log.cpp|#include \"platform/core/Log.h\""
    "platform/store/Json.cpp|#include <nlohmann/json.hpp>"
    "platform/store/PreferencesStore.cpp|#include <sqlite3.h>"
    "platform/physics/PhysicsWorldImpl.h|#include <btBulletDynamicsCommon.h>"
    "ads/AdMoment.h|#include \"platform/core/Log.h\""
    "ads/AdBanner.h|#include \"ads/AdMoment.h\""
    "analytics/AnalyticsManager.h|#include \"platform/core/Log.h\""
    "economy/PlayerWallet.h|#include \"ads/AdMoment.h\""
    "economy/CarInventory.cpp|#include \"economy/PlayerWallet.h\""
    "world/GameManager.cpp|#include \"economy/PlayerWallet.h\""
    "viewers/Demo.cpp|#include \"platform/core/Log.h\""
    "app/GameTypes.cpp|#include \"ads/AdBanner.h\"\n#include \"viewers/Demo.h\"\n#include \"world/GameManager.h\""
    "app/main.cpp|#include \"desktop/Window.h\""
    "desktop/RichText.cpp|#include \"platform/core/Log.h\""
    "desktop/Window.cpp|#include <SDL.h>\n#include <imgui.h>\n#include \"desktop/RichText.h\""
    "desktop/PngFile.cpp|#include <stb_image.h>"
    "tests/world/PlaySceneFixture.h|#include <gtest/gtest.h>")

function(write_tree root)
  file(REMOVE_RECURSE "${root}")
  foreach(entry ${tree})
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} file)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${entry}" ${bar} -1 text)
    file(WRITE "${root}/${file}" "${text}\n")
  endforeach()
endfunction()

function(run_check root modules out_result out_output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -DMODULES=${modules} -P ${check}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

set(failures "")
set(table "${SOURCE_DIR}/cmake/Modules.cmake")

write_tree("${WORK_DIR}/clean")
run_check("${WORK_DIR}/clean" "${table}" result output)
if(NOT result EQUAL 0)
  set(failures "the tree that follows every rule fails the check:\n${output}\n")
endif()

# One deliberate break: `file` gains `line`, and the check must fail with `expected` and nothing else.
set(breaks 0)
function(break_fails name file line expected)
  set(root "${WORK_DIR}/break${breaks}")
  math(EXPR breaks "${breaks} + 1")
  set(breaks ${breaks} PARENT_SCOPE)
  write_tree("${root}")
  file(APPEND "${root}/${file}" "${line}\n")
  run_check("${root}" "${table}" result output)
  string(FIND "${output}" "${expected} (cmake/Modules.cmake)\n" at)
  if(result EQUAL 0 OR at EQUAL -1 OR NOT output MATCHES "\n  1 include\\(s\\) break the module table")
    string(APPEND failures "${name}: expected the check to fail with\n  ${expected} (cmake/Modules.cmake)\n"
           "alone, got:\n${output}\n")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

break_fails("up" platform/core/Log.cpp "#include \"economy/PlayerWallet.h\""
            "platform/core/Log.cpp includes economy/PlayerWallet.h: an include up, from platform into play; platform may use no other module")
break_fails("up, angle brackets" platform/core/Log.cpp "#include <economy/PlayerWallet.h>"
            "platform/core/Log.cpp includes <economy/PlayerWallet.h>: an include up, from platform into play; platform may use no other module")
break_fails("up, from the ad layer into the game" analytics/AnalyticsManager.h "#include \"world/GameManager.h\""
            "analytics/AnalyticsManager.h includes world/GameManager.h: an include up, from adlayer into play; adlayer may use platform only")
break_fails("up, from the window's pure part into the window" desktop/RichText.cpp "#include \"desktop/Window.h\""
            "desktop/RichText.cpp includes desktop/Window.h: an include up, from desktop_pure into desktop; desktop_pure may use platform only")
break_fails("sideways" viewers/Demo.cpp "#include \"economy/PlayerWallet.h\""
            "viewers/Demo.cpp includes economy/PlayerWallet.h: an include sideways, from viewers into play; viewers may use platform only")
break_fails("sideways, angle brackets" desktop/Window.cpp "  #  include <hud/UI_Manager.h>"
            "desktop/Window.cpp includes <hud/UI_Manager.h>: an include sideways, from desktop into play; desktop may use platform, desktop_pure only")
break_fails("behind a door" economy/CarInventory.cpp "#include \"ads/AdBanner.h\""
            "economy/CarInventory.cpp includes ads/AdBanner.h: behind the door of adlayer; play may include only ads/AdMoment.h, ads/AdEnumerations.h of it")
break_fails("a library behind the store" economy/CarInventory.cpp "#include <sqlite3.h>"
            "economy/CarInventory.cpp includes <sqlite3.h>: SQLite is for platform/store/PreferencesStore.cpp, platform/services/AnalyticsOutbox.cpp only; use platform/store/PreferencesStore.h")
break_fails("the JSON library outside its door" platform/core/Log.cpp "#include \"nlohmann/json_fwd.hpp\""
            "platform/core/Log.cpp includes nlohmann/json_fwd.hpp: JSON is for platform/store/Json.cpp only; use platform/store/Json.h")
break_fails("Bullet outside physics" platform/core/Log.h "#include <LinearMath/btVector3.h>"
            "platform/core/Log.h includes <LinearMath/btVector3.h>: Bullet is for platform/physics/ only; use platform/physics/PhysicsWorld.h")
break_fails("ImGui in the window's pure part" desktop/RichText.cpp "#include <imgui.h>"
            "desktop/RichText.cpp includes <imgui.h>: ImGui is for the module desktop only")
break_fails("GoogleTest in the game" world/GameManager.cpp "#include <gtest/gtest.h>"
            "world/GameManager.cpp includes <gtest/gtest.h>: GoogleTest is for tests/ only")
break_fails("a test helper in the game" world/GameManager.cpp "#include \"tests/world/PlaySceneFixture.h\""
            "world/GameManager.cpp includes tests/world/PlaySceneFixture.h: tests/ belongs to no module of the table")

# The table itself has no cycle: a runtime that used the showroom would close one.
set(root "${WORK_DIR}/cycle")
write_tree("${root}")
file(READ "${table}" text)
string(REPLACE "carlot_module(platform LIBRARY carlot_platform FOLDERS platform)"
               "carlot_module(platform LIBRARY carlot_platform FOLDERS platform USES viewers)" text "${text}")
file(WRITE "${root}/cmake/Modules.cmake" "${text}")
file(COPY "${SOURCE_DIR}/cmake/ModuleGraph.cmake" DESTINATION "${root}/cmake")
run_check("${root}" "${root}/cmake/Modules.cmake" result output)
if(result EQUAL 0 OR NOT output MATCHES "platform reaches itself through its uses")
  string(APPEND failures "a cycle in the table: expected \"platform reaches itself through its uses\", got:\n${output}")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message("the include check refuses each of ${breaks} deliberate breaks with its rule, and a cycle in the table")
