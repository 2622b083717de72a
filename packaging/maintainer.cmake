# SPDX-License-Identifier: GPL-3.0-or-later
# The package's maintainer, taken from one place. The first of these that is
# set wins:
#   cmake -DVARNO_MAINTAINER="Full Name <address>"
#   DEBFULLNAME and DEBEMAIL in the environment, as Debian's own tools read
#     them (DEBEMAIL may also hold "Full Name <address>"); either one alone
#     replaces only its half of the project's default
#   the project's default below
# The result goes into the package's Maintainer field and signs its changelog.
# A value that is no "Name <address>" stops the configuration, since the
# package would carry a malformed field.

set(VARNO_DEFAULT_MAINTAINER_NAME "varnochess developers")
set(VARNO_DEFAULT_MAINTAINER_EMAIL "maintainers@users.noreply.c-seed-20f99b99.example")

# Sets `out` to "Name <address>" from `given` (the -D value, may be empty),
# the environment and the default.
function(varno_resolve_maintainer given out)
  if(NOT "${given}" STREQUAL "")
    set(result "${given}")
  else()
    set(name "${VARNO_DEFAULT_MAINTAINER_NAME}")
    set(email "${VARNO_DEFAULT_MAINTAINER_EMAIL}")
    set(env_email "$ENV{DEBEMAIL}")
    if(env_email MATCHES "^(.*[^ ]) *<([^<>]+)>$")
      set(name "${CMAKE_MATCH_1}")
      set(email "${CMAKE_MATCH_2}")
    elseif(NOT env_email STREQUAL "")
      set(email "${env_email}")
    endif()
    if(NOT "$ENV{DEBFULLNAME}" STREQUAL "")
      set(name "$ENV{DEBFULLNAME}")
    endif()
    set(result "${name} <${email}>")
  endif()
  if(NOT result MATCHES "^[^<>\n]*[^ <>\n] <[^<>@ \n]+@[^<>@ \n]+>$")
    message(FATAL_ERROR "The maintainer must read \"Full Name <address>\", not \"${result}\" "
                        "(from VARNO_MAINTAINER, or DEBFULLNAME and DEBEMAIL)")
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()
