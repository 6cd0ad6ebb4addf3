# skerry_library(NAME [DEPENDS lower...] [LIBS external...] [SOURCES extra...])
# Builds the engine folder that calls it into the static library skerry_NAME from the folder's *.cpp files (plus
# SOURCES). DEPENDS names the engine folders below it by their short names (base, files, render, ...); only those
# are linked, so a call upward fails to link. The allowed directions are the table in sklib/README.md, which the
# test layout.includes_follow_the_table checks. LIBS are outside libraries the folder's own sources use.
# A folder with headers only becomes an INTERFACE library. Every library is linked into the umbrella `sklib`.
function(skerry_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS;LIBS;SOURCES")
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(APPEND sources ${arg_SOURCES})
    set(target skerry_${name})
    list(TRANSFORM arg_DEPENDS PREPEND skerry_ OUTPUT_VARIABLE lower)
    if(sources)
        add_library(${target} STATIC ${sources})
        target_link_libraries(${target} PUBLIC ${lower} ${arg_LIBS})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/sklib/src)
    else()
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE ${lower} ${arg_LIBS})
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/sklib/src)
    endif()
    set_property(GLOBAL APPEND PROPERTY SKERRY_LIBRARIES ${target})
endfunction()
