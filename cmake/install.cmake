# What `cmake --install BUILD --prefix P` puts where, in the GNU directory
# layout so that packagers can relocate every part: the programs in bin, one
# manual page per program from docs/man, the replayer library (without the
# intro's song) with its public headers and pkg-config file, and the licence
# texts in share/doc/zymbrantic-intro.
include(GNUInstallDirs)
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

install(TARGETS zym ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/zym/replayer.h ${PROJECT_BINARY_DIR}/generated/zym/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zym)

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
