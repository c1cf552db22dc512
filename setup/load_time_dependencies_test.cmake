# cmake -DPROGRAM=<file> -P load_time_dependencies_test.cmake
#
# Fails when loading the setup program would need a library of GTK's web view (WebKitGTK,
# JavaScriptCore, libsoup, GTK or GDK): the program must start where WebKitGTK is missing, to
# hand over to the installer's wizard. Checks the libraries the file names itself and every
# library that the loader would bring in with them.
set(web_view_libraries "webkit|javascriptcore|soup|gtk|gdk")

execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "readelf cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${dynamic}")
if(NOT needed)
    message(FATAL_ERROR "${PROGRAM} names no libraries: not a dynamically linked program?")
endif()
set(direct)
foreach(line IN LISTS needed)
    if(line MATCHES "\\[[^]]*(${web_view_libraries})[^]]*\\]")
        list(APPEND direct "${CMAKE_MATCH_0}")
    endif()
endforeach()
if(direct)
    message(FATAL_ERROR "${PROGRAM} needs a web-view library to load: ${direct}")
endif()

execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE closure RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "ldd cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "[^\n;]*(${web_view_libraries})[^\n;]*" indirect "${closure}")
if(indirect)
    message(FATAL_ERROR "${PROGRAM} brings in a web-view library when it loads: ${indirect}")
endif()
message(STATUS "${PROGRAM} loads without GTK's web view")
