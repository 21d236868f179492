# Adds every direct child directory of the current source directory that has
# a CMakeLists.txt, so that each piece of tools/, tests/ and bench/ keeps its
# build rules beside its sources.
function(zym_add_child_directories)
    file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
