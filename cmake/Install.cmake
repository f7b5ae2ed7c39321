# What `cmake --install build --prefix P` puts where, as a Linux desktop expects a game: the executable in P/bin, its
# data in P/share/carlot (found at run time as ../share/carlot beside the executable), the desktop entry, the icons,
# the AppStream metadata, the manual page and the licence. Nothing of the tests, the benchmarks or the build's own
# tools is installed. Included at the end of CMakeLists.txt, once the carlot target exists.
include(GNUInstallDirs)

# The version is written out in the files a package shows its users; each must say the project's one.
foreach(versioned dist/carlot.6 dist/io.github.carlot.Carlot.metainfo.xml)
  file(READ ${CMAKE_SOURCE_DIR}/${versioned} text)
  if(versioned MATCHES "\\.6$")
    set(expected "\"Carlot ${PROJECT_VERSION}\"")
  else()
    set(expected "<release version=\"${PROJECT_VERSION}\"")
  endif()
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${versioned} does not name the project's version ${PROJECT_VERSION} (looked for "
                        "${expected}): bring it up to date with project(carlot VERSION ...)")
  endif()
endforeach()

install(TARGETS carlot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/carlot)
install(FILES dist/carlot.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/io.github.carlot.Carlot.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES dist/carlot.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icon: the SVG for every size, and PNGs of the sizes menus ask for, rendered from it at build time when a
# converter is installed (a package builder has no GL, so the game cannot draw them itself). Without one the scalable
# icon serves alone.
install(FILES dist/carlot.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(CARLOT_SVG_CONVERTER NAMES rsvg-convert inkscape convert
             DOC "renders dist/carlot.svg to the PNG icons (rsvg-convert, inkscape or ImageMagick's convert)")
if(CARLOT_SVG_CONVERTER)
  set(carlot_icon_dir ${CMAKE_BINARY_DIR}/icons)
  set(carlot_icon_files)
  foreach(size 16 22 24 32 48 64 128 256 512)
    list(APPEND carlot_icon_files ${carlot_icon_dir}/${size}x${size}/apps/carlot.png)
  endforeach()
  add_custom_command(
    OUTPUT ${carlot_icon_files}
    COMMAND sh ${CMAKE_SOURCE_DIR}/dist/make-icons.sh ${CMAKE_SOURCE_DIR}/dist/carlot.svg ${carlot_icon_dir}
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/carlot.svg ${CMAKE_SOURCE_DIR}/dist/make-icons.sh
    COMMENT "Rendering the PNG icons from dist/carlot.svg"
    VERBATIM)
  add_custom_target(carlot_icons ALL DEPENDS ${carlot_icon_files})
  install(DIRECTORY ${carlot_icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
else()
  message(STATUS "No SVG converter (rsvg-convert, inkscape or convert): only the scalable icon is installed")
endif()
