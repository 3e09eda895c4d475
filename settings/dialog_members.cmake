# The settings-file members of the main dialog, compiled into the dialog
# library by app/CMakeLists.txt over the settings' core.
target_sources(tavrolin_dialog PRIVATE ${CMAKE_CURRENT_LIST_DIR}/settings_file.cpp)
target_link_libraries(tavrolin_dialog PUBLIC settings_core)
