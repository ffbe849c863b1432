# SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Install layout of the project, the way Qt projects install on a GNU system:
#   bin/                                    the reference host
#   <libdir>/                               the host libraries
#   <libdir>/connectmgr/                    libraries of the reference host alone
#   <Qt plug-in folder>/connectmgr/         the module
#   share/connectmgr/translations/          the compiled translations
#   include/connectmgr/                     the host headers
#   <libdir>/cmake/ConnectMgrHost/          find_package(ConnectMgrHost)
#   <libdir>/pkgconfig/connectmgr-host.pc   pkg-config --cflags --libs connectmgr-host
# Installed binaries find each other through $ORIGIN-relative RUNPATHs, so a prefix can be moved.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Built files name no folder of this machine: the paths the compiler records (__FILE__ in Qt's
# message contexts and slot locations, the debug information) are relative to the source and
# build folders, as in a distribution's package.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

# The plug-in folder of the chosen Qt, relative to its prefix (lib/<arch>/qt5/plugins on Debian).
function(connectmgr_qt_plugin_folder out)
    if(CONNECTMGR_QT_MAJOR STREQUAL "6")
        set(${out} "${QT6_INSTALL_PLUGINS}" PARENT_SCOPE)
        return()
    endif()
    get_target_property(qmake Qt5::qmake IMPORTED_LOCATION)
    execute_process(COMMAND ${qmake} -query QT_INSTALL_PREFIX
        OUTPUT_VARIABLE qt_prefix OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${qmake} -query QT_INSTALL_PLUGINS
        OUTPUT_VARIABLE qt_plugins OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT qt_prefix OR NOT qt_plugins)
        message(FATAL_ERROR "qmake (${qmake}) does not name Qt's plug-in folder")
    endif()
    file(RELATIVE_PATH relative "${qt_prefix}" "${qt_plugins}")
    set(${out} "${relative}" PARENT_SCOPE)
endfunction()

connectmgr_qt_plugin_folder(_qt_plugins)
set(CONNECTMGR_INSTALL_PLUGINDIR "${_qt_plugins}/connectmgr" CACHE STRING
    "Folder of the module, relative to the install prefix")
set(CONNECTMGR_INSTALL_PRIVATELIBDIR "${CMAKE_INSTALL_LIBDIR}/connectmgr" CACHE STRING
    "Folder of the libraries only the reference host links, relative to the install prefix")
set(CONNECTMGR_INSTALL_QMDIR "${CMAKE_INSTALL_DATADIR}/connectmgr/translations" CACHE STRING
    "Folder of the compiled translations, relative to the install prefix")
set(CONNECTMGR_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/connectmgr" CACHE STRING
    "Folder of the host headers, relative to the install prefix")
set(CONNECTMGR_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/ConnectMgrHost" CACHE STRING
    "Folder of the CMake package, relative to the install prefix")
set(CONNECTMGR_EXPORT ConnectMgrHostTargets)
set(CONNECTMGR_MODULE_FILE
    ${CMAKE_SHARED_LIBRARY_PREFIX}ConnectMgrUIPlugin${CMAKE_SHARED_LIBRARY_SUFFIX})

# The path from one install folder to another, each relative to the prefix or absolute ("."
# when the same).
function(connectmgr_relative_folder out from to)
    foreach(folder from to)
        if(NOT IS_ABSOLUTE "${${folder}}")
            set(${folder} "${CMAKE_INSTALL_PREFIX}/${${folder}}")
        endif()
    endforeach()
    file(RELATIVE_PATH relative "${from}" "${to}")
    string(REGEX REPLACE "/$" "" relative "${relative}")
    if(relative STREQUAL "")
        set(relative ".")
    endif()
    set(${out} "${relative}" PARENT_SCOPE)
endfunction()

# The installed target finds the host libraries relative to its own folder; a program also the
# reference host's own libraries.
function(connectmgr_set_install_runpath target folder)
    set(runpath "")
    set(libraries "${CMAKE_INSTALL_LIBDIR}")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        list(APPEND libraries "${CONNECTMGR_INSTALL_PRIVATELIBDIR}")
    endif()
    foreach(library_folder ${libraries})
        connectmgr_relative_folder(relative "${folder}" "${library_folder}")
        if(relative STREQUAL ".")
            list(APPEND runpath "$ORIGIN")
        else()
            list(APPEND runpath "$ORIGIN/${relative}")
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${runpath}")
endfunction()

# connectmgr_install_library(TARGET [EXPORT_NAME name] [HEADERS file ...])
# With EXPORT_NAME a host library under <libdir>, also as ConnectMgr::<name> in the CMake
# package, its headers beside the host headers; without, a library of the reference host alone,
# in a folder of its own (no development link).
function(connectmgr_install_library target)
    cmake_parse_arguments(L "" "EXPORT_NAME" "HEADERS" ${ARGN})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
        set_target_properties(${target} PROPERTIES
            VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
        if(L_EXPORT_NAME)
            connectmgr_set_install_runpath(${target} "${CMAKE_INSTALL_LIBDIR}")
        else()
            connectmgr_set_install_runpath(${target} "${CONNECTMGR_INSTALL_PRIVATELIBDIR}")
        endif()
    endif()
    if(L_EXPORT_NAME)
        set_target_properties(${target} PROPERTIES EXPORT_NAME ${L_EXPORT_NAME})
        install(TARGETS ${target} EXPORT ${CONNECTMGR_EXPORT}
            LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
            ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
            INCLUDES DESTINATION ${CONNECTMGR_INSTALL_INCLUDEDIR})
    else()
        install(TARGETS ${target}
            LIBRARY DESTINATION ${CONNECTMGR_INSTALL_PRIVATELIBDIR} NAMELINK_SKIP)
    endif()
    if(L_HEADERS)
        install(FILES ${L_HEADERS} DESTINATION ${CONNECTMGR_INSTALL_INCLUDEDIR})
    endif()
endfunction()

# The module, in the plug-in folder of the chosen Qt.
function(connectmgr_install_module target)
    connectmgr_set_install_runpath(${target} "${CONNECTMGR_INSTALL_PLUGINDIR}")
    install(TARGETS ${target} LIBRARY DESTINATION ${CONNECTMGR_INSTALL_PLUGINDIR} NAMELINK_SKIP)
endfunction()

# A program under bin/.
function(connectmgr_install_program target)
    connectmgr_set_install_runpath(${target} "${CMAKE_INSTALL_BINDIR}")
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# The CMake package and the pkg-config file; called once every target is installed.
function(connectmgr_install_package)
    install(EXPORT ${CONNECTMGR_EXPORT} NAMESPACE ConnectMgr::
        FILE ConnectMgrHostTargets.cmake DESTINATION ${CONNECTMGR_INSTALL_CMAKEDIR})

    set(CONNECTMGR_PACKAGE_QT_MIN ${_qt_min})
    set(CONNECTMGR_PACKAGE_QT_COMPONENTS Core Gui Widgets)
    if(TARGET Qt::DBus)
        list(APPEND CONNECTMGR_PACKAGE_QT_COMPONENTS DBus)
    endif()
    set(config ${CMAKE_BINARY_DIR}/cmake/ConnectMgrHostConfig.cmake)
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ConnectMgrHostConfig.cmake.in
        ${config}
        INSTALL_DESTINATION ${CONNECTMGR_INSTALL_CMAKEDIR}
        PATH_VARS CONNECTMGR_INSTALL_INCLUDEDIR CONNECTMGR_INSTALL_PLUGINDIR
                  CONNECTMGR_INSTALL_QMDIR)
    set(version ${CMAKE_BINARY_DIR}/cmake/ConnectMgrHostConfigVersion.cmake)
    write_basic_package_version_file(${version} COMPATIBILITY SameMajorVersion)
    install(FILES ${config} ${version} DESTINATION ${CONNECTMGR_INSTALL_CMAKEDIR})

    # pkg-config finds the prefix from the file's own folder.
    set(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
    connectmgr_relative_folder(CONNECTMGR_PC_PREFIX "${pcdir}" ".")
    set(pc ${CMAKE_BINARY_DIR}/cmake/connectmgr-host.pc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/connectmgr-host.pc.in ${pc} @ONLY)
    install(FILES ${pc} DESTINATION ${pcdir})
endfunction()
