# Each layer links on its own, every object file of it included: the runtime alone, the game's folders on the
# runtime, the window on the runtime. A lower layer that calls into a higher one fails here with an undefined symbol.
add_executable(carlot_layer_platform cmake/LinkCheckMain.cpp $<TARGET_OBJECTS:carlot_platform>)
target_link_libraries(carlot_layer_platform PRIVATE nlohmann_json::nlohmann_json Threads::Threads SQLite::SQLite3
                      PkgConfig::BULLET CURL::libcurl)

set(carlot_game_objects)
foreach(library ${CARLOT_GAME_LIBRARIES})
  list(APPEND carlot_game_objects $<TARGET_OBJECTS:${library}>)
endforeach()
add_executable(carlot_layer_game cmake/LinkCheckMain.cpp ${carlot_game_objects})
target_link_libraries(carlot_layer_game PRIVATE carlot_platform)

if(TARGET carlot_desktop)
  add_executable(carlot_layer_desktop cmake/LinkCheckMain.cpp $<TARGET_OBJECTS:carlot_desktop>)
  target_link_libraries(carlot_layer_desktop PRIVATE carlot_platform PkgConfig::IMGUI SDL2::SDL2 OpenGL::GL)
endif()
