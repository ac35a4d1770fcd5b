; The German installer of VRK 19/20 for 64-bit Windows, made by scripts/windows with
; Debian's makensis. Given with -D: VERSION, PUBLISHER, APP_ID, HOMEPAGE, ICON, STAGE (the
; installed folder of the Windows build), FILES (the generated file lists), OUTFILE.
;
; Per user by default (no administrator), for all users with the page's choice or
; /AllUsers; /S installs and uninstalls silently. Settings and stored seasons live in
; %APPDATA%\VRK1920 and survive upgrades and uninstalling, unless the user ticks
; "Einstellungen und Daten löschen".

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT "VRK 19/20"
; "/" cannot stand in a file name.
!define SHORTCUT "VRK 19-20"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define PRODUCT_KEY "Software\VRK1920\Installer"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1031 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "GPL-3.0-or-later"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "VRK1920"
; An upgrade goes where the last installation went, in the mode it was made in.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${PRODUCT_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${PRODUCT_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_MUI
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include x64.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\vrk.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "German"

; The data server the program started on demand runs from $INSTDIR until it is idle; it
; holds its executable open, so it ends before files are replaced or removed.
!macro StopDataServer
  nsExec::Exec 'taskkill /F /IM vrk-dataserver.exe'
  Pop $0
!macroend

Section "${PRODUCT} (Programm)" SecProgram
  SectionIn RO
  !insertmacro StopDataServer
  SetOutPath "$INSTDIR"
  !include "${FILES}\program-files.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${SHORTCUT}.lnk" "$INSTDIR\vrk.exe" "" "$INSTDIR\vrk.exe" 0
SectionEnd

Section "Datenserver mit den Saisondaten (vrk-dataserver)" SecServer
  SetOutPath "$INSTDIR"
  !include "${FILES}\server-files.nsh"
  SetOutPath "$INSTDIR"
  ; The program starts the server itself, hidden, when it needs it; this entry is for
  ; operators who want to watch the request log in a console window.
  Delete "$SMPROGRAMS\${SHORTCUT} Datenserver.lnk"
  CreateShortcut "$SMPROGRAMS\${SHORTCUT} Datenserver mit Anfrageprotokoll.lnk" \
      "$INSTDIR\vrk-dataserver.exe" "--listen 127.0.0.1:8019" "$INSTDIR\vrk.exe" 0
SectionEnd

Section /o "Verknüpfung auf dem Desktop" SecDesktop
  CreateShortcut "$DESKTOP\${SHORTCUT}.lnk" "$INSTDIR\vrk.exe" "" "$INSTDIR\vrk.exe" 0
SectionEnd

Section "-Registration"
  WriteRegStr SHCTX "${PRODUCT_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${PRODUCT_KEY}" "InstallLocation" "$INSTDIR"
  ; "Apps & features": name, version, publisher, icon, size and how to remove it.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vrk.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
      '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
      '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "un.${PRODUCT}" UnSecProgram
  SectionIn RO
  !insertmacro StopDataServer
  Delete "$SMPROGRAMS\${SHORTCUT}.lnk"
  Delete "$SMPROGRAMS\${SHORTCUT} Datenserver.lnk"
  Delete "$SMPROGRAMS\${SHORTCUT} Datenserver mit Anfrageprotokoll.lnk"
  Delete "$DESKTOP\${SHORTCUT}.lnk"
  ; Only what the installer put there: a folder the user chose may hold more.
  !include "${FILES}\uninstall-files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "${PRODUCT_KEY}"
  DeleteRegKey /ifempty SHCTX "Software\VRK1920"
SectionEnd

Section /o "un.Einstellungen und Daten löschen" UnSecData
  ; The settings and stored seasons of the user who uninstalls.
  SetShellVarContext current
  RMDir /r "$APPDATA\VRK1920"
  ; The log of the data server the program started.
  RMDir /r "$LOCALAPPDATA\VRK1920"
SectionEnd

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} läuft nur auf 64-Bit-Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  SetRegView 64
  !insertmacro MULTIUSER_UNINIT
FunctionEnd
