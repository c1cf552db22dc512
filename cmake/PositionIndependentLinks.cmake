# make_links_position_independent(<target>)
#
# Compiles every static or object library that <target> links, directly or through other
# libraries, as position-independent code, so that a shared object can be made of them. Runs once
# the whole project has been read, since some of those libraries are defined after <target>.
function(make_links_position_independent target)
    # A deferred call reads its arguments when it runs: the name is written into it now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
                   CALL _make_links_position_independent [[${target}]])")
endfunction()

function(_make_links_position_independent target)
    set(pending ${target})
    set(seen)
    while(pending)
        list(POP_FRONT pending current)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" current "${current}")
        if(NOT TARGET ${current} OR current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(imported ${current} IMPORTED)
        if(imported)
            continue()
        endif()
        get_target_property(type ${current} TYPE)
        if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
            set_property(TARGET ${current} PROPERTY POSITION_INDEPENDENT_CODE ON)
        endif()
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(links ${current} ${property})
            if(links)
                list(APPEND pending ${links})
            endif()
        endforeach()
    endwhile()
endfunction()
