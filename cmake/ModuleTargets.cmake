# Every module of cmake/Modules.cmake as its target: its sources, the targets of the modules it uses and the
# third-party libraries placed in it. No edge between targets is written anywhere else. A module without sources yet
# has no target, and its users link without it.
carlot_module_table_check()

set(CARLOT_MODULE_TARGETS "")
set(CARLOT_CHECKED_FILES "")
foreach(module ${CARLOT_MODULES})
  set(sources "")
  foreach(folder ${CARLOT_MODULE_${module}_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${folder}/*.cpp ${folder}/*.h)
    foreach(file ${found})
      carlot_module_of(${file} owner)
      if(owner STREQUAL module)
        list(APPEND CARLOT_CHECKED_FILES ${file})
        if(file MATCHES "\\.cpp$")
          list(APPEND sources ${file})
        endif()
      endif()
    endforeach()
  endforeach()
  foreach(file ${CARLOT_MODULE_${module}_FILES})
    string(REGEX REPLACE "\\.cpp$" ".h" header ${file})
    list(APPEND CARLOT_CHECKED_FILES ${file})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${header})
      list(APPEND CARLOT_CHECKED_FILES ${header})
    endif()
    if(file MATCHES "\\.cpp$")
      list(APPEND sources ${file})
    endif()
  endforeach()
  if(NOT sources)
    continue()
  endif()
  set(target ${CARLOT_MODULE_${module}_TARGET})
  if(CARLOT_MODULE_${module}_KIND STREQUAL LIBRARY)
    add_library(${target} STATIC ${sources})
  else()
    add_executable(${target} ${sources})
  endif()
  list(APPEND CARLOT_MODULE_TARGETS ${module})
endforeach()

foreach(module ${CARLOT_MODULE_TARGETS})
  set(target ${CARLOT_MODULE_${module}_TARGET})
  set(uses "")
  foreach(use ${CARLOT_MODULE_${module}_USES})
    if(use IN_LIST CARLOT_MODULE_TARGETS)
      list(APPEND uses ${CARLOT_MODULE_${use}_TARGET})
    endif()
  endforeach()
  carlot_module_third_party(${module} third_party)
  set(CARLOT_MODULE_${module}_LINKS ${uses} ${third_party})
  if(CARLOT_MODULE_${module}_KIND STREQUAL LIBRARY)
    target_link_libraries(${target} PUBLIC ${uses} PRIVATE ${third_party})
  else()
    target_link_libraries(${target} PRIVATE ${uses} ${third_party})
  endif()
endforeach()

# The include check, a step of the build: it runs again whenever a module's file or the table changes, and every
# module's target waits for it, so an include that breaks the table stops the build with the rule it breaks.
set(stamp ${CMAKE_BINARY_DIR}/carlot_includes.stamp)
add_custom_command(
  OUTPUT ${stamp}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
  DEPENDS ${CARLOT_CHECKED_FILES} cmake/Modules.cmake cmake/ModuleGraph.cmake cmake/CheckLayers.cmake
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Checking every include against cmake/Modules.cmake"
  VERBATIM)
add_custom_target(carlot_includes DEPENDS ${stamp})
foreach(module ${CARLOT_MODULE_TARGETS})
  add_dependencies(${CARLOT_MODULE_${module}_TARGET} carlot_includes)
endforeach()
