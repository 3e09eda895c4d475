# libFuzzer targets (option TAVROLIN_FUZZ, preset `fuzz`).
#
# A fuzzer is guided only by the coverage hooks in the code it runs, so every
# library a target tests is compiled with -fsanitize=fuzzer-no-link, not only
# the harness: tavrolin_add_fuzz_target walks the target's link closure and
# adds the hooks to each library of this project on it. ASan and UBSan come
# from TAVROLIN_SANITIZE, which the fuzz build requires.
#
# Each target's ctest runs it briefly from generated seeds with its dictionary
# and then checks, from libFuzzer's coverage report, that the functions listed
# in its .reach file were reached (cmake/FuzzReach.cmake).

if(NOT TAVROLIN_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TAVROLIN_FUZZ needs clang (the fuzz preset sets it)")
endif()
if(NOT TAVROLIN_SANITIZE)
  message(FATAL_ERROR "TAVROLIN_FUZZ needs TAVROLIN_SANITIZE: fuzzing without ASan and UBSan finds only crashes")
endif()

set(TAVROLIN_FUZZ_SECONDS 20 CACHE STRING "Length of each fuzz target's ctest run, in seconds")
set(TAVROLIN_FUZZ_SEEDS ${CMAKE_BINARY_DIR}/fuzz-seeds)

# Adds the coverage hooks to `target` and to every library of this project it
# links, directly or through other libraries.
function(tavrolin_fuzz_instrument target)
  get_property(done GLOBAL PROPERTY TAVROLIN_FUZZ_INSTRUMENTED)
  if(target IN_LIST done)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY TAVROLIN_FUZZ_INSTRUMENTED ${target})
  get_target_property(type ${target} TYPE)
  if(type MATCHES "^(STATIC|OBJECT)_LIBRARY$")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(deps ${target} ${property})
    foreach(dep IN LISTS deps)
      if(TARGET ${dep})
        get_target_property(imported ${dep} IMPORTED)
        if(NOT imported)
          tavrolin_fuzz_instrument(${dep})
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# Registers the program that writes seed folders under TAVROLIN_FUZZ_SEEDS,
# one per fuzz target, and the ctest that runs it before the fuzz targets.
function(tavrolin_add_fuzz_seed_generator name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  add_test(NAME ${name} COMMAND ${name} ${TAVROLIN_FUZZ_SEEDS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz FIXTURES_SETUP fuzz_seeds TIMEOUT 60)
endfunction()

# A libFuzzer target from SOURCES testing LIBRARIES. Its ctest starts from the
# seeds in TAVROLIN_FUZZ_SEEDS/<name> plus the extra SEED_DIRS, uses
# <name>.dict and checks the functions named in <name>.reach, both beside the
# calling CMakeLists.txt. ARGS are passed to the fuzzer.
function(tavrolin_add_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;SEED_DIRS;ARGS")
  add_executable(${name} ${arg_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  tavrolin_fuzz_instrument(${name})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  # Lists cross into the script joined with "|": ctest would split them.
  list(JOIN arg_SEED_DIRS "|" extra_seeds)
  list(JOIN arg_ARGS "|" extra_args)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND}
                   -DFUZZER=$<TARGET_FILE:${name}>
                   -DCORPUS=${CMAKE_CURRENT_BINARY_DIR}/corpus/${name}
                   "-DSEEDS=${TAVROLIN_FUZZ_SEEDS}/${name}|${extra_seeds}"
                   -DDICT=${dir}/${name}.dict
                   -DREACH=${dir}/${name}.reach
                   -DSECONDS=${TAVROLIN_FUZZ_SECONDS}
                   "-DARGS=${extra_args}"
                   -P ${PROJECT_SOURCE_DIR}/cmake/FuzzReach.cmake)
  set_tests_properties(${name} PROPERTIES LABELS fuzz FIXTURES_REQUIRED fuzz_seeds TIMEOUT 120)
endfunction()
