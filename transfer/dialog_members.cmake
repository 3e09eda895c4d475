# The dialog's members kept in this folder, compiled into the dialog library by
# app/CMakeLists.txt (this folder's CMakeLists.txt builds only the portable core).
target_sources(tavrolin_dialog PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/message_drain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer_progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave_package_build.cpp
  ${CMAKE_CURRENT_LIST_DIR}/write_sequence.cpp
)
