# The operators' package: the program, its device library, the command-line
# companion, the simulated terminal and the operators' notes in one zip,
#   <build>/dist/Tavrolin-<version>-win32.zip   (win64 from the 64-bit build)
# made by: cmake --build --preset windows --target package
set(TAVROLIN_PACKAGE_NAME Tavrolin-${PROJECT_VERSION}-${TAVROLIN_WINE_ARCH})
set(TAVROLIN_PACKAGE_ZIP ${CMAKE_BINARY_DIR}/dist/${TAVROLIN_PACKAGE_NAME}.zip)

set(package_root ${CMAKE_BINARY_DIR}/package)
set(package_stage ${package_root}/${TAVROLIN_PACKAGE_NAME})
set(package_readme ${package_root}/README-operators.txt)
# CRLF line ends, so that every Windows editor shows the lines.
configure_file(${CMAKE_SOURCE_DIR}/docs/operators.txt ${package_readme} @ONLY NEWLINE_STYLE CRLF)

set(package_targets Tavrolin zqviadev tavctl termsim)
set(package_programs)
set(package_strip_commands)
foreach(target IN LISTS package_targets)
  list(APPEND package_programs $<TARGET_FILE:${target}>)
  if(CMAKE_STRIP)
    # The build keeps debug information for the tests; operators get the
    # program without it.
    list(APPEND package_strip_commands
         COMMAND ${CMAKE_STRIP} --strip-all ${package_stage}/$<TARGET_FILE_NAME:${target}>)
  endif()
endforeach()

add_custom_command(
  OUTPUT ${TAVROLIN_PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_stage} ${TAVROLIN_PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_stage} ${CMAKE_BINARY_DIR}/dist
  COMMAND ${CMAKE_COMMAND} -E copy ${package_programs} ${package_readme} ${package_stage}
  ${package_strip_commands}
  COMMAND ${CMAKE_COMMAND} -E chdir ${package_root}
          ${CMAKE_COMMAND} -E tar cf ${TAVROLIN_PACKAGE_ZIP} --format=zip ${TAVROLIN_PACKAGE_NAME}
  DEPENDS ${package_targets} ${package_readme}
  COMMENT "Packing ${TAVROLIN_PACKAGE_NAME}.zip"
  VERBATIM
)
add_custom_target(package DEPENDS ${TAVROLIN_PACKAGE_ZIP})
