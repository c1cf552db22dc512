# add_compiled_pages(<target> <folder> <function name>)
#
# Compiles every file of <folder> into a generated source of <target> that defines
# `platform::webview::PageTable <function name>()`; the name may carry namespaces
# ("tindleway::compiled_pages"). The source is made again whenever a file in the folder changes,
# appears or goes away.
function(add_compiled_pages target folder function_name)
    get_filename_component(folder "${folder}" ABSOLUTE)
    file(GLOB_RECURSE page_files CONFIGURE_DEPENDS "${folder}/*")
    string(REPLACE "::" "_" source_name "${function_name}")
    set(source "${CMAKE_CURRENT_BINARY_DIR}/compiled_pages/${source_name}.cpp")
    add_custom_command(
        OUTPUT "${source}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/compiled_pages"
        COMMAND asset_compiler "${folder}" "${source}" "${function_name}"
        DEPENDS asset_compiler ${page_files}
        COMMENT "Compiling the pages of ${folder}"
        VERBATIM)
    target_sources(${target} PRIVATE "${source}")
    target_link_libraries(${target} PUBLIC platform_pages)
endfunction()
