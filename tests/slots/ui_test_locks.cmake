# Every discovered test of a dialog test program takes two resource locks: the
# settings file in the prefix's Windows directory, which every run of the
# dialog reads and the close request writes, and the desktop, since the
# chooser's owner is the window with the keyboard focus. gtest_discover_tests
# flattens list-valued properties, so the locks are set by a script that runs
# after the discovered tests have been added.
function(add_dialog_test_locks target)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_locks.cmake)
  file(WRITE ${script}
    "foreach(test IN LISTS ${target}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES RESOURCE_LOCK \"wine_settings;wine_desktop\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
