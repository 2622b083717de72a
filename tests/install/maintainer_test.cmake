# SPDX-License-Identifier: GPL-3.0-or-later
# Where the package's maintainer comes from: -DVARNO_MAINTAINER first, then
# DEBFULLNAME and DEBEMAIL, then the project's default; a malformed value
# stops the configuration. Each case resolves the maintainer in a child
# process with exactly the environment of the case.
#
#   cmake -DSOURCE_DIR=... -P maintainer_test.cmake

if(DEFINED RESOLVE_ONLY)
  include(${SOURCE_DIR}/packaging/maintainer.cmake)
  varno_resolve_maintainer("${GIVEN}" result)
  message(STATUS "maintainer=${result}")
  return()
endif()

include(${SOURCE_DIR}/packaging/maintainer.cmake)
set(default "${VARNO_DEFAULT_MAINTAINER_NAME} <${VARNO_DEFAULT_MAINTAINER_EMAIL}>")
set(failures 0)

# check(EXPECTED GIVEN [NAME=VALUE...]): EXPECTED is the maintainer, or FAIL
# when the configuration must stop.
function(check expected given)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DEBFULLNAME --unset=DEBEMAIL ${ARGN}
            ${CMAKE_COMMAND} -DRESOLVE_ONLY=1 -DSOURCE_DIR=${SOURCE_DIR} "-DGIVEN=${given}"
            -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(got "")
  if(out MATCHES "-- maintainer=([^\n]*)")
    set(got "${CMAKE_MATCH_1}")
  endif()
  if(expected STREQUAL "FAIL")
    if(status EQUAL 0)
      message(SEND_ERROR "given '${given}' with ${ARGN}: accepted as '${got}'")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(NOT status EQUAL 0 OR NOT got STREQUAL expected)
    message(SEND_ERROR "given '${given}' with ${ARGN}: '${got}' (status ${status}), not '${expected}'\n${err}")
    math(EXPR failures "${failures} + 1")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

check("${default}" "")
check("Jane Roe <jane@example.org>" "" "DEBFULLNAME=Jane Roe" "DEBEMAIL=jane@example.org")
check("Jane Roe <jane@example.org>" "" "DEBEMAIL=Jane Roe <jane@example.org>")
check("Jo Bloggs <jane@example.org>" "" "DEBFULLNAME=Jo Bloggs" "DEBEMAIL=Jane Roe <jane@example.org>")
check("${VARNO_DEFAULT_MAINTAINER_NAME} <jane@example.org>" "" "DEBEMAIL=jane@example.org")
check("Jane Roe <${VARNO_DEFAULT_MAINTAINER_EMAIL}>" "" "DEBFULLNAME=Jane Roe")
check("Pat Doe <pat@example.net>" "Pat Doe <pat@example.net>" "DEBFULLNAME=Jane Roe"
      "DEBEMAIL=jane@example.org")
check(FAIL "" "DEBEMAIL=nobody")
check(FAIL "pat@example.net" "DEBFULLNAME=Jane Roe")
check(FAIL "Pat <pat@example.net> <x@y.z>")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} maintainer cases failed")
endif()
message(STATUS "the maintainer comes from -D, the environment or the default as it should")
