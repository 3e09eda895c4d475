# The operators' package: the program, its device library, the simulated
# terminal and the operators' notes in one zip,
#   <build>/dist/Tavrolin-<version>-win32.zip   (win64 from the 64-bit build)
# made by: cmake --build --preset windows --target package
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TAVROLIN_PACKAGE_ARCH win64)
else()
  set(TAVROLIN_PACKAGE_ARCH win32)
endif()
set(TAVROLIN_PACKAGE_NAME Tavrolin-${PROJECT_VERSION}-${TAVROLIN_PACKAGE_ARCH})
set(TAVROLIN_PACKAGE_ZIP ${CMAKE_BINARY_DIR}/dist/${TAVROLIN_PACKAGE_NAME}.zip)

set(package_root ${CMAKE_BINARY_DIR}/package)
set(package_stage ${package_root}/${TAVROLIN_PACKAGE_NAME})
set(package_readme ${package_root}/README-operators.txt)
# CRLF line ends, so that every Windows editor shows the lines.
configure_file(${CMAKE_SOURCE_DIR}/docs/operators.txt ${package_readme} @ONLY NEWLINE_STYLE CRLF)

set(package_programs $<TARGET_FILE:Tavrolin> $<TARGET_FILE:zqviadev> $<TARGET_FILE:termsim>)
set(package_strip_commands)
if(CMAKE_STRIP)
  # The build keeps debug information for the tests; operators get the
  # program without it.
  foreach(program Tavrolin.exe ZQViaDev.dll termsim.exe)
    list(APPEND package_strip_commands COMMAND ${CMAKE_STRIP} --strip-all ${package_stage}/${program})
  endforeach()
endif()

add_custom_command(
  OUTPUT ${TAVROLIN_PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_stage} ${TAVROLIN_PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_stage} ${CMAKE_BINARY_DIR}/dist
  COMMAND ${CMAKE_COMMAND} -E copy ${package_programs} ${package_readme} ${package_stage}
  ${package_strip_commands}
  COMMAND ${CMAKE_COMMAND} -E chdir ${package_root}
          ${CMAKE_COMMAND} -E tar cf ${TAVROLIN_PACKAGE_ZIP} --format=zip ${TAVROLIN_PACKAGE_NAME}
  DEPENDS Tavrolin zqviadev termsim ${package_readme}
  COMMENT "Packing ${TAVROLIN_PACKAGE_NAME}.zip"
  VERBATIM
)
add_custom_target(package DEPENDS ${TAVROLIN_PACKAGE_ZIP})
