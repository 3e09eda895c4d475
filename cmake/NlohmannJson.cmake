# nlohmann/json, header-only, from Debian's nlohmann-json3-dev: the host build
# and both MinGW builds parse with the same headers. Debian installs them in
# /usr/include, beside the host's C library, which a cross compiler must never
# see; so every build includes them from a folder of its own tree that holds
# nothing but a link to nlohmann/.
find_path(NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT NLOHMANN_JSON_INCLUDE_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found: scripts/setup.sh installs nlohmann-json3-dev")
endif()
set(nlohmann_json_only ${CMAKE_BINARY_DIR}/_deps/nlohmann-json/include)
file(MAKE_DIRECTORY ${nlohmann_json_only})
file(CREATE_LINK ${NLOHMANN_JSON_INCLUDE_DIR}/nlohmann ${nlohmann_json_only}/nlohmann SYMBOLIC)
add_library(nlohmann_json_headers INTERFACE)
target_include_directories(nlohmann_json_headers SYSTEM INTERFACE ${nlohmann_json_only})
