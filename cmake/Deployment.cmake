# Reads the deployment's values (deployment.cmake at the top of the tree), works out the
# package maintainer and writes the values for C++ into one generated header.

# A cache variable whose default is the file's: a value still at the file's previous
# default follows the file when it changes; a value given with -D stays.
function(vrk_deployment_value name default doc)
  if(NOT DEFINED CACHE{${name}} OR "$CACHE{${name}}" STREQUAL "$CACHE{VRK_FILE_DEFAULT_${name}}")
    set(${name} "${default}" CACHE STRING "${doc}" FORCE)
  endif()
  set(VRK_FILE_DEFAULT_${name} "${default}" CACHE INTERNAL "")
endfunction()

include(${PROJECT_SOURCE_DIR}/deployment.cmake)

# The maintainer: the one named, else the builder (Debian's DEBFULLNAME and DEBEMAIL, as
# dch reads them, else git's identity of this tree). Without any, a name and a reserved
# address (RFC 2606 ".invalid") that say so, rather than an address that looks real.
set(VRK_PACKAGE_CONTACT "${VRK_PACKAGE_MAINTAINER}")
if(VRK_PACKAGE_CONTACT STREQUAL "" AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if("$ENV{DEBEMAIL}" MATCHES "<.+@.+>")
    set(VRK_PACKAGE_CONTACT "$ENV{DEBEMAIL}")
  elseif(NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(VRK_PACKAGE_CONTACT "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  endif()
endif()
if(VRK_PACKAGE_CONTACT STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.name
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_name
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.email
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_email
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT git_name STREQUAL "" AND git_email MATCHES ".+@.+")
      set(VRK_PACKAGE_CONTACT "${git_name} <${git_email}>")
    endif()
  endif()
endif()
if(VRK_PACKAGE_CONTACT STREQUAL "")
  set(VRK_PACKAGE_CONTACT "VRK 19/20 local build <no-maintainer@vrk1920.invalid>")
  message(WARNING "No package maintainer named: set VRK_PACKAGE_MAINTAINER in "
    "deployment.cmake, or DEBFULLNAME and DEBEMAIL, or git's user.name and user.email.")
endif()
message(STATUS "Package maintainer: ${VRK_PACKAGE_CONTACT}")

# The values as C++ string literals, UTF-8.
function(vrk_cxx_literal out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()
if(NOT VRK_APP_ID MATCHES "^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+$")
  message(FATAL_ERROR "VRK_APP_ID must be a reverse-DNS name like de.vrk1920.vrk: ${VRK_APP_ID}")
endif()
if(VRK_APP_ID MATCHES "^(org|com|net)\\.example\\.")
  message(FATAL_ERROR "VRK_APP_ID must name a domain of the deployment, not an example domain")
endif()
set(VRK_PRODUCT_NAME "VRK 19/20")
foreach(name VRK_DEFAULT_DATA_SERVER VRK_SUPPORT_MAIL VRK_AUTHOR VRK_DONATION_PAGE
             VRK_FANCLUB_PAGE VRK_BANK_HOLDER VRK_BANK_IBAN VRK_BANK_BIC VRK_BANK_NAME
             VRK_APP_ID VRK_PUBLISHER VRK_LICENSE PROJECT_VERSION)
  vrk_cxx_literal(${name}_LITERAL "${${name}}")
endforeach()
set(VRK_GENERATED_INCLUDE "${PROJECT_BINARY_DIR}/generated")
configure_file(${PROJECT_SOURCE_DIR}/src/core/support/deployment_values.h.in
  ${VRK_GENERATED_INCLUDE}/deployment_values.h @ONLY)
