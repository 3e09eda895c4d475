# The slot members of the main dialog, compiled into the dialog library by
# app/CMakeLists.txt over the slots' core.
target_sources(tavrolin_dialog PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/slot_browse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave_chooser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave_file_size.cpp
)
target_link_libraries(tavrolin_dialog PUBLIC slots_core)
# The open-file dialog lives in the common dialog library.
target_link_libraries(tavrolin_dialog PUBLIC comdlg32)
