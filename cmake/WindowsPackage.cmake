# The Windows build's files: what "cmake --install" puts into the folder the installer
# and the ZIP are made from:
#
#   vrk.exe, vrk-dataserver.exe,       the programs
#   vrk-placements.exe
#   qt.conf                            Qt's plugins and translations below this folder
#   translations/qtbase_de.qm          Qt's own dialogs in German
#   share/vrk1920/season-2019-20/      the season the data server publishes
#   share/vrk1920/web/                 its pictures (rendered by a native build)
#   LICENSE.txt, LGPL-3.0.txt,         the program's licence (GPL-3.0), Qt's, and what
#   THIRD-PARTY.txt                    the Qt and runtime DLLs are and where their source is
#
# The Qt and compiler runtime DLLs and Qt's plugins are added by scripts/windows, from
# the executables' imports.

set(VRK_WINDOWS_OUT "${PROJECT_BINARY_DIR}/windows")

if(TARGET vrk)
  install(TARGETS vrk RUNTIME DESTINATION .)
endif()
if(TARGET vrk-placements)
  install(TARGETS vrk-placements RUNTIME DESTINATION .)
endif()
if(TARGET vrk-dataserver)
  install(TARGETS vrk-dataserver RUNTIME DESTINATION .)
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/season-2019-20/"
          DESTINATION "share/vrk1920/season-2019-20")
  # The pictures are drawn by a program that runs where it was built: a native build's.
  set(VRK_WEB_FOLDER_SOURCE "" CACHE PATH
      "share/vrk1920/web of a native build, shipped with the Windows data server")
  if(VRK_WEB_FOLDER_SOURCE)
    install(DIRECTORY "${VRK_WEB_FOLDER_SOURCE}/" DESTINATION "share/vrk1920/web")
  endif()
endif()

file(WRITE "${VRK_WINDOWS_OUT}/qt.conf" "[Paths]\nPrefix = .\n")
install(FILES "${VRK_WINDOWS_OUT}/qt.conf" DESTINATION .)
set(VRK_QT_GERMAN "/usr/share/qt6/translations/qtbase_de.qm" CACHE FILEPATH
    "Qt's German translation (Debian: qt6-translations-l10n)")
install(FILES "${VRK_QT_GERMAN}" DESTINATION translations)
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/windows/THIRD-PARTY.txt" DESTINATION .)
# Qt's licence, which the LGPL asks to ship with the libraries (Debian: base-files).
install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION . RENAME LGPL-3.0.txt)
