# The dialog's members kept in this folder, compiled into the dialog library by
# app/CMakeLists.txt over the transfer core (this folder's CMakeLists.txt).
target_sources(tavrolin_dialog PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/message_drain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer_progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave_package_build.cpp
  ${CMAKE_CURRENT_LIST_DIR}/write_handlers.cpp
)
target_link_libraries(tavrolin_dialog PUBLIC transfer_core transfer_library)
