# Installation in the usual places (GNUInstallDirs) and the Debian package (cpack -G DEB).
# vrk-dataserver finds the season at <bin>/../share/vrk1920/season-2019-20, so the data
# directory must stay "share" beside the binary directory.
include(GNUInstallDirs)

# VRK_APP_ID, VRK_PUBLISHER and VRK_LICENSE are the deployment's (deployment.cmake).
set(VRK_RESOURCES "${PROJECT_SOURCE_DIR}/resources")
configure_file("${VRK_RESOURCES}/vrk1920.desktop.in"
               "${PROJECT_BINARY_DIR}/resources/${VRK_APP_ID}.desktop" @ONLY)
configure_file("${VRK_RESOURCES}/vrk1920.metainfo.xml.in"
               "${PROJECT_BINARY_DIR}/resources/${VRK_APP_ID}.metainfo.xml" @ONLY)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake)
  return()
endif()

if(TARGET vrk)
  install(TARGETS vrk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET vrk-dataserver)
  install(TARGETS vrk-dataserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS vrk-results RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  include(${CMAKE_CURRENT_LIST_DIR}/Service.cmake)
endif()
if(TARGET vrk-placements)
  install(TARGETS vrk-placements RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/season-2019-20/"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/vrk1920/season-2019-20")
# The web host's pictures, rendered by the build; vrk-dataserver finds them beside the
# season.
if(TARGET vrk_web_folder)
  install(DIRECTORY "${VRK_WEB_FOLDER}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/vrk1920/web")
endif()
install(FILES "${PROJECT_BINARY_DIR}/resources/${VRK_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_BINARY_DIR}/resources/${VRK_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${VRK_RESOURCES}/vrk1920.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${VRK_APP_ID}.svg")
foreach(size 16 32 48 64 128 256)
  install(FILES "${VRK_RESOURCES}/icons/vrk1920-${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME "${VRK_APP_ID}.png")
endforeach()

# What Debian asks of every package: the copyright file, the changelog and a manual page
# per program, the latter compressed as gzip -9n (no name or time stamp inside).
set(VRK_PACKAGING "${PROJECT_SOURCE_DIR}/packaging")
set(VRK_PACKAGING_OUT "${PROJECT_BINARY_DIR}/packaging")
set(VRK_PACKAGING_FILES changelog)
if(TARGET vrk)
  list(APPEND VRK_PACKAGING_FILES vrk.1)
endif()
if(TARGET vrk-dataserver)
  list(APPEND VRK_PACKAGING_FILES vrk-dataserver.1 vrk-results.1)
endif()
if(TARGET vrk-placements)
  list(APPEND VRK_PACKAGING_FILES vrk-placements.1)
endif()
find_program(VRK_GZIP gzip REQUIRED)
set(VRK_PACKAGING_GZ "")
# The changelog and the copyright file name the maintainer.
configure_file("${VRK_PACKAGING}/changelog" "${VRK_PACKAGING_OUT}/changelog.in" @ONLY)
configure_file("${VRK_PACKAGING}/copyright" "${VRK_PACKAGING_OUT}/copyright" @ONLY)
foreach(file IN LISTS VRK_PACKAGING_FILES)
  set(source "${VRK_PACKAGING}/${file}")
  if(file STREQUAL "changelog")
    set(source "${VRK_PACKAGING_OUT}/changelog.in")
  endif()
  add_custom_command(OUTPUT "${VRK_PACKAGING_OUT}/${file}.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${VRK_PACKAGING_OUT}/${file}"
    COMMAND ${VRK_GZIP} -9nf "${VRK_PACKAGING_OUT}/${file}"
    DEPENDS "${source}"
    VERBATIM)
  list(APPEND VRK_PACKAGING_GZ "${VRK_PACKAGING_OUT}/${file}.gz")
  if(file MATCHES "\\.1$")
    install(FILES "${VRK_PACKAGING_OUT}/${file}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  endif()
endforeach()
add_custom_target(vrk_packaging ALL DEPENDS ${VRK_PACKAGING_GZ})
install(FILES "${VRK_PACKAGING_OUT}/copyright" "${VRK_PACKAGING_OUT}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/vrk1920")

set(CPACK_PACKAGE_NAME "vrk1920")
set(CPACK_PACKAGE_VENDOR "${VRK_PUBLISHER}")
# The maintainer is the deployment's (cmake/Deployment.cmake).
set(CPACK_PACKAGE_CONTACT "${VRK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Die acht deutschen Fußball-Ligen der Saison 2019/2020")
# Debian wants the lines of the long description under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Tabellen, Spieltage und Statistiken der 1. und 2. Bundesliga, der 3. Liga\n\
und der fünf Regionalligen der Saison 2019/2020, mit dem Datenserver\n\
vrk-dataserver und den Saisondaten.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Liberation Sans is the face the window is laid out for; the platform plugins (xcb,
# offscreen) are a package of their own; Qt's German texts come with its translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-qpa-plugins, qt6-translations-l10n")
include(CPack)
