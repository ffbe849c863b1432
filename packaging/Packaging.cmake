# SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# The reference host as a desktop application: the desktop entry and the AppStream metainfo,
# both with the German and Chinese texts of the host's own translations, the icon, and the
# manual page made from the host's own --help. The Debian packages come from debian/
# (dpkg-buildpackage; scripts/package-test).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CONNECTMGR_METAINFO_ID org.connectmgr.host)
set(_packaging ${CMAKE_CURRENT_LIST_DIR})
set(_packaging_out ${CMAKE_BINARY_DIR}/packaging)
file(GLOB _host_ts CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/platform/app/translations/ConnectMgrHost_*.ts)

# Texts the host ships: the same .ts files that become its .qm files.
set(_desktop ${_packaging_out}/connectmgr-host.desktop)
set(_metainfo ${_packaging_out}/${CONNECTMGR_METAINFO_ID}.metainfo.xml)
add_custom_command(OUTPUT ${_desktop} ${_metainfo}
    COMMAND ${Python3_EXECUTABLE} ${_packaging}/translate-from-ts.py desktop
            ${_packaging}/connectmgr-host.desktop ${_desktop} ${_host_ts}
    COMMAND ${Python3_EXECUTABLE} ${_packaging}/translate-from-ts.py metainfo
            ${_packaging}/${CONNECTMGR_METAINFO_ID}.metainfo.xml ${_metainfo}
            ${_host_ts}
    DEPENDS ${_packaging}/translate-from-ts.py ${_packaging}/connectmgr-host.desktop
            ${_packaging}/${CONNECTMGR_METAINFO_ID}.metainfo.xml ${_host_ts}
    COMMENT "Translating the desktop entry and the metainfo"
    VERBATIM)
add_custom_target(connectmgr_desktop_files ALL DEPENDS ${_desktop} ${_metainfo})
install(FILES ${_desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_packaging}/connectmgr-host.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page: help2man reads the built host's --help and --version, as the installed host
# would answer (help-for-manpage.py); what --help does not say comes from connectmgr-host.h2m.
find_program(CONNECTMGR_HELP2MAN help2man)
if(NOT CONNECTMGR_HELP2MAN)
    message(WARNING "help2man not found: no manual page")
    return()
endif()
foreach(folder BINDIR LIBDIR)
    set(_installed_${folder} ${CMAKE_INSTALL_${folder}})
    if(NOT IS_ABSOLUTE "${_installed_${folder}}")
        set(_installed_${folder} ${CMAKE_INSTALL_PREFIX}/${_installed_${folder}})
    endif()
endforeach()
set(CONNECTMGR_MAN_MODULE ${CMAKE_INSTALL_PREFIX}/${CONNECTMGR_INSTALL_PLUGINDIR}/${CONNECTMGR_MODULE_FILE})
set(CONNECTMGR_MAN_QMDIR ${CMAKE_INSTALL_PREFIX}/${CONNECTMGR_INSTALL_QMDIR})
configure_file(${_packaging}/connectmgr-host.h2m.in ${_packaging_out}/connectmgr-host.h2m @ONLY)
# Built folder = installed folder, the most specific first.
string(JOIN "|" _man_map
    "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${CONNECTMGR_MODULE_FILE}=${CONNECTMGR_MAN_MODULE}"
    "${CMAKE_BINARY_DIR}/translations=${CONNECTMGR_MAN_QMDIR}"
    "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}=${_installed_BINDIR}"
    "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}=${_installed_LIBDIR}")
set(CONNECTMGR_MANPAGE ${CMAKE_BINARY_DIR}/man/connectmgr-host.1)
add_custom_command(OUTPUT ${CONNECTMGR_MANPAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env "CONNECTMGR_MAN_HOST=$<TARGET_FILE:connectmgr-host>"
            "CONNECTMGR_MAN_MAP=${_man_map}"
            ${CONNECTMGR_HELP2MAN} --no-info --section=1
            "--name=settings dialog of the connection manager for mobile-broadband cards"
            --include=${_packaging_out}/connectmgr-host.h2m --output=${CONNECTMGR_MANPAGE}
            ${_packaging}/help-for-manpage.py
    DEPENDS connectmgr-host ${_packaging}/help-for-manpage.py
            ${_packaging_out}/connectmgr-host.h2m
    COMMENT "Writing the manual page from connectmgr-host --help"
    VERBATIM)
add_custom_target(connectmgr_manpage ALL DEPENDS ${CONNECTMGR_MANPAGE})
install(FILES ${CONNECTMGR_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
