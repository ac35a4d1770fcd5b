# The data server as a socket-activated systemd service: the units in
# <prefix>/lib/systemd/system (/usr/lib/systemd/system from the package) and the maintainer scripts that enable and start the socket
# on installation, as debhelper writes them.
install(FILES "${PROJECT_SOURCE_DIR}/resources/systemd/vrk-dataserver.socket"
              "${PROJECT_SOURCE_DIR}/resources/systemd/vrk-dataserver.service"
        DESTINATION "lib/systemd/system")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${PROJECT_SOURCE_DIR}/resources/debian/postinst"
    "${PROJECT_SOURCE_DIR}/resources/debian/prerm"
    "${PROJECT_SOURCE_DIR}/resources/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The nginx configuration for running the server behind a cache (docs/deployment.md).
install(FILES "${PROJECT_SOURCE_DIR}/resources/nginx/vrk1920-http.conf"
              "${PROJECT_SOURCE_DIR}/resources/nginx/vrk1920-proxy.conf"
              "${PROJECT_SOURCE_DIR}/resources/nginx/vrk1920-site.conf"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/vrk1920/examples/nginx")
