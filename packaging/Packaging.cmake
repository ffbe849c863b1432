# SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# The reference host as a desktop application, and the Debian package of the whole install:
#   cpack -G DEB        (in a build folder configured with CMAKE_INSTALL_PREFIX=/usr)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/connectmgr-host.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/connectmgr-host.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME connectmgr-host)
set(CPACK_PACKAGE_VENDOR "ConnectMgr developers")
set(CPACK_PACKAGE_CONTACT "ConnectMgr developers <connectmgr@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Connection manager settings module for USB mobile-broadband cards, with a reference host")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The ConnectMgrUIPlugin settings page (connection type, IP type, default dial-up profile) "
    "as a plug-in module, the host libraries it runs on, a reference host application that "
    "shows it beside a simulated data card, and the headers, CMake package and pkg-config file "
    "to build hosts and sibling plug-ins against it.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A shlibs file, so that packages of hosts and siblings built against the host libraries get
# their dependency on this package from dpkg-shlibdeps too.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)

include(CPack)
