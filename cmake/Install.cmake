# Installation in the usual places (GNUInstallDirs) and the Debian package (cpack -G DEB).
# vrk-dataserver finds the season at <bin>/../share/vrk1920/season-2019-20, so the data
# directory must stay "share" beside the binary directory.
include(GNUInstallDirs)

set(VRK_APP_ID "org.example.vrk1920")
set(VRK_RESOURCES "${PROJECT_SOURCE_DIR}/resources")

if(TARGET vrk)
  install(TARGETS vrk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET vrk-dataserver)
  install(TARGETS vrk-dataserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/season-2019-20/"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/vrk1920/season-2019-20")
install(FILES "${VRK_RESOURCES}/${VRK_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${VRK_RESOURCES}/${VRK_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${VRK_RESOURCES}/vrk1920.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${VRK_APP_ID}.svg")
foreach(size 16 32 48 64 128 256)
  install(FILES "${VRK_RESOURCES}/icons/vrk1920-${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME "${VRK_APP_ID}.png")
endforeach()

set(CPACK_PACKAGE_NAME "vrk1920")
set(CPACK_PACKAGE_VENDOR "VRK")
set(CPACK_PACKAGE_CONTACT "VRK <vrk@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Die acht deutschen Fußball-Ligen der Saison 2019/2020")
set(CPACK_PACKAGE_DESCRIPTION
    "Tabellen, Spieltage und Statistiken der 1. und 2. Bundesliga, der 3. Liga und der fünf\n\
Regionalligen der Saison 2019/2020, mit dem Datenserver vrk-dataserver und den\n\
Saisondaten.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Liberation Sans is the face the window is laid out for; the platform plugins (xcb,
# offscreen) are a package of their own; Qt's German texts come with its translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-qpa-plugins, qt6-translations-l10n")
include(CPack)
