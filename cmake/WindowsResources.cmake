# The program's icon (made from the PNG sizes) and the version resource the Explorer
# shows, compiled into vrk.exe. Included by src/CMakeLists.txt, the folder of the target.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VRK_WINDOWS_OUT "${PROJECT_BINARY_DIR}/windows")
set(VRK_RESOURCES "${PROJECT_SOURCE_DIR}/resources")
set(VRK_WINDOWS_ICON "${VRK_WINDOWS_OUT}/vrk1920.ico")
set(VRK_ICON_PNGS)
foreach(size 16 32 48 64 128 256)
  list(APPEND VRK_ICON_PNGS "${VRK_RESOURCES}/icons/vrk1920-${size}.png")
endforeach()
add_custom_command(OUTPUT "${VRK_WINDOWS_ICON}"
  COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py"
          "${VRK_WINDOWS_ICON}" ${VRK_ICON_PNGS}
  DEPENDS "${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py" ${VRK_ICON_PNGS}
  VERBATIM)

# The resource compiler reads Windows-1252.
string(REPLACE "\"" "\"\"" VRK_PUBLISHER_RC "${VRK_PUBLISHER}")
set(VRK_COPYRIGHT_RC "(C) 2019-2020 ${VRK_PUBLISHER_RC}, ${VRK_LICENSE}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/vrk.rc.in" "${VRK_WINDOWS_OUT}/vrk.rc.utf8"
               @ONLY)
add_custom_command(OUTPUT "${VRK_WINDOWS_OUT}/vrk.rc"
  COMMAND iconv -f UTF-8 -t WINDOWS-1252 "${VRK_WINDOWS_OUT}/vrk.rc.utf8"
          -o "${VRK_WINDOWS_OUT}/vrk.rc"
  DEPENDS "${VRK_WINDOWS_OUT}/vrk.rc.utf8" "${VRK_WINDOWS_ICON}"
  VERBATIM)
