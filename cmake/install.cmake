# What `cmake --install BUILD --prefix P` puts where, in the GNU directory
# layout so that packagers can relocate every part: the programs in bin, one
# manual page per program from docs/man, the replayer libraries (shared and
# static, without the intro's song) with their public headers, pkg-config
# file and CMake package (find_package(zym CONFIG): zym::zym, the shared
# library, and zym::zym_static), and the licence texts in
# share/doc/zymbrantic-intro.
include(CMakePackageConfigHelpers)
# The documentation folder takes the package's name, as Debian's do, unless
# the packager chose one.
if("$CACHE{CMAKE_INSTALL_DOCDIR}" STREQUAL "")
    set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/zymbrantic-intro")
endif()

set(ZYM_INSTALLED_PROGRAMS zymbrantic-intro xmrender xmplay intro-frames intro-video)
foreach(program IN LISTS ZYM_INSTALLED_PROGRAMS)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

file(GLOB manPages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.1)
install(FILES ${manPages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(TARGETS zym zym_shared EXPORT zymTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development)
install(FILES ${PROJECT_SOURCE_DIR}/zym/replayer.h ${PROJECT_SOURCE_DIR}/zym/zym.h
        ${PROJECT_BINARY_DIR}/generated/zym/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zym)

set(packageDir ${CMAKE_INSTALL_LIBDIR}/cmake/zym)
install(EXPORT zymTargets NAMESPACE zym:: DESTINATION ${packageDir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zymConfig.cmake.in
    ${PROJECT_BINARY_DIR}/generated/zymConfig.cmake INSTALL_DESTINATION ${packageDir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/generated/zymConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/generated/zymConfig.cmake
        ${PROJECT_BINARY_DIR}/generated/zymConfigVersion.cmake DESTINATION ${packageDir})

# The pkg-config file finds the prefix from its own folder, so that the
# prefix given at install time (not the one configured) is the one it names.
set(pkgconfigDir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE ${pkgconfigDir})
    set(ZYM_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
    file(RELATIVE_PATH fromPkgconfigDir /root/${pkgconfigDir} /root)
    string(REGEX REPLACE "/$" "" fromPkgconfigDir "${fromPkgconfigDir}")
    set(ZYM_PC_PREFIX "\${pcfiledir}/${fromPkgconfigDir}")
endif()
foreach(dir IN ITEMS LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE ${CMAKE_INSTALL_${dir}})
        set(ZYM_PC_${dir} ${CMAKE_INSTALL_${dir}})
    else()
        set(ZYM_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
    endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/zym.pc.in ${PROJECT_BINARY_DIR}/generated/zym.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/generated/zym.pc DESTINATION ${pkgconfigDir})

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/assets/font/LICENSE-DejaVu.txt
        ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
