# The manual pages are checked by groff, the desktop entry by
# desktop-file-validate.
if(VARNO_TESTS)
  find_program(VARNO_GROFF groff REQUIRED)
  find_program(VARNO_DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
  set(tests_dir ${CMAKE_SOURCE_DIR}/tests/install)
  add_test(NAME InstallTest.ManualPages COMMAND ${tests_dir}/man_pages_test.sh ${CMAKE_SOURCE_DIR})
  add_test(NAME InstallTest.DesktopEntry COMMAND ${tests_dir}/desktop_entry_test.sh ${CMAKE_SOURCE_DIR})
endif()
