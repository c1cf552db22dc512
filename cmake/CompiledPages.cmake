# add_compiled_pages(<target> <folder> <function name> [EXTRA_FILES <served path> <file> ...])
#
# Compiles every file of <folder> into a generated source of <target> that defines
# `platform::webview::PageTable <function name>()`; the name may carry namespaces
# ("tindleway::compiled_pages"). Each pair after EXTRA_FILES adds a file from elsewhere, served
# at its own path ("/figtree.woff2"). The source is made again whenever a file in the folder
# changes, appears or goes away, or an extra file changes.
function(add_compiled_pages target folder function_name)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "EXTRA_FILES")
    get_filename_component(folder "${folder}" ABSOLUTE)
    file(GLOB_RECURSE page_files CONFIGURE_DEPENDS "${folder}/*")
    set(extra_arguments)
    set(extra_files)
    list(LENGTH arg_EXTRA_FILES extra_count)
    math(EXPR odd "${extra_count} % 2")
    if(odd)
        message(FATAL_ERROR "add_compiled_pages: EXTRA_FILES takes pairs of served path and file")
    endif()
    while(arg_EXTRA_FILES)
        list(POP_FRONT arg_EXTRA_FILES served file)
        get_filename_component(file "${file}" ABSOLUTE)
        list(APPEND extra_arguments "${served}=${file}")
        list(APPEND extra_files "${file}")
    endwhile()
    string(REPLACE "::" "_" source_name "${function_name}")
    set(source "${CMAKE_CURRENT_BINARY_DIR}/compiled_pages/${source_name}.cpp")
    add_custom_command(
        OUTPUT "${source}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/compiled_pages"
        COMMAND asset_compiler "${folder}" "${source}" "${function_name}" ${extra_arguments}
        DEPENDS asset_compiler ${page_files} ${extra_files}
        COMMENT "Compiling the pages of ${folder}"
        VERBATIM)
    target_sources(${target} PRIVATE "${source}")
    target_link_libraries(${target} PUBLIC platform_pages)
endfunction()
