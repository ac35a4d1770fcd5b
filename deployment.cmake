# What differs between deployments of VRK 19/20, in one place. A deployment edits the
# values here (or gives them with -D at configure time); the build writes them into the
# program, the data server's pages and the Debian package. An empty value names nothing:
# the program then shows no such detail, or the web host's own page stands in for it.
#
# A value changed here is picked up by the next build in an existing build folder,
# unless it was given with -D there (a value given with -D stays until given again).
#
# Texts are UTF-8.

# The data server, which is also the program's web host. Homepage (BASE/), report page
# (BASE/?s=report), download page (BASE/?s=download), donation page (BASE/?s=donate),
# fan-club page (BASE/?s=fanclub) and the pictures of the HTML export (BASE/i/) follow
# from it. A path is allowed: https://www.example.net/vrk/. At run time VRK_DATA_SERVER
# takes its place.
vrk_deployment_value(VRK_DEFAULT_DATA_SERVER "http://127.0.0.1:8019"
  "Data server the program asks when VRK_DATA_SERVER is not set")

# The mail address for help and error reports. Empty: the program's support link and
# the pages point to the report page, and no mail address is shown anywhere.
vrk_deployment_value(VRK_SUPPORT_MAIL ""
  "Support mail address; empty: the report page stands in for it")

# The name the info window shows as the program's author, the support link.
vrk_deployment_value(VRK_AUTHOR "Das VRK-Projekt"
  "Author's name in the info window")

# The page the donation button opens, and the fan-club site the banner of the main
# window opens. Empty: the web host's own pages BASE/?s=donate and BASE/?s=fanclub.
vrk_deployment_value(VRK_DONATION_PAGE ""
  "Address the donation button opens; empty: the web host's donation page")
vrk_deployment_value(VRK_FANCLUB_PAGE ""
  "Address the banner opens; empty: the web host's fan-club page")

# The bank account for donations by transfer, shown in the info window and on the
# donation page. All empty: no account is shown anywhere; the info window points to the
# donation page instead. The IBAN is checked (ISO 13616 check digits) when building.
vrk_deployment_value(VRK_BANK_HOLDER "" "Account holder for donations by transfer")
vrk_deployment_value(VRK_BANK_IBAN "" "IBAN for donations by transfer")
vrk_deployment_value(VRK_BANK_BIC "" "BIC for donations by transfer")
vrk_deployment_value(VRK_BANK_NAME "" "Name of the bank for donations by transfer")

# The Debian package's maintainer, "Name <address>". Empty: whoever builds the package,
# taken at configure time from DEBFULLNAME and DEBEMAIL (Debian's own convention), else
# from git's user.name and user.email of this source tree; with neither, a name and an
# address that say no maintainer was named (see cmake/Deployment.cmake).
vrk_deployment_value(VRK_PACKAGE_MAINTAINER ""
  "Maintainer of the Debian package; empty: the builder's identity")

# The product's identity in every package (the Debian package, the desktop entry,
# AppStream, the Windows installer and the program's file properties). The name and the
# version are the project's (CMakeLists.txt); the licence is the program's, the season
# data are CC0 whatever this says.
vrk_deployment_value(VRK_PUBLISHER "Das VRK-Projekt"
  "Publisher named by the installer and the package")
# A reverse-DNS id on a domain the deployment controls; it names the desktop entry, the
# AppStream file and the icons, and the Windows uninstaller's registry key.
vrk_deployment_value(VRK_APP_ID "de.vrk1920.vrk"
  "Reverse-DNS application id")
vrk_deployment_value(VRK_LICENSE "GPL-3.0-or-later"
  "SPDX licence of the program")
