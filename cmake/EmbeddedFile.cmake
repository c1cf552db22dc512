# add_embedded_file(<target> <file> <function name>)
#
# Compiles <file> into a generated source of <target> that defines
# `std::span<const std::uint8_t> <function name>()` returning the file's bytes; the name may carry
# namespaces ("tindleway::program_icon"). The source is made again whenever the file changes.
#
# Run as a script (cmake -DINPUT=... -DOUTPUT=... -DFUNCTION=... -P EmbeddedFile.cmake), it writes
# that source.
if(CMAKE_SCRIPT_MODE_FILE)
    file(READ "${INPUT}" hex HEX)
    # Sixteen bytes a line.
    string(REPEAT "[0-9a-f]" 32 line)
    string(REGEX REPLACE "(${line})" "\\1\n   " hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" " 0x\\1," bytes "${hex}")
    string(REPLACE "::" ";" names "${FUNCTION}")
    list(POP_BACK names function)
    set(open "")
    set(close "")
    foreach(name IN LISTS names)
        string(APPEND open "namespace ${name} {\n")
        string(PREPEND close "} // namespace ${name}\n")
    endforeach()
    if(hex STREQUAL "")
        set(body "return {};")
        set(data "")
    else()
        set(body "return bytes;")
        set(data "constexpr std::uint8_t bytes[] = {\n   ${bytes}\n};\n")
    endif()
    file(WRITE "${OUTPUT}.tmp"
         "// Generated from ${INPUT}; edit that file instead.\n"
         "#include <cstdint>\n#include <span>\n\nnamespace {\n\n${data}\n} // namespace\n\n"
         "${open}\nstd::span<const std::uint8_t> ${function}() { ${body} }\n\n${close}")
    file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
    return()
endif()

set(EMBEDDED_FILE_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(add_embedded_file target file function_name)
    get_filename_component(file "${file}" ABSOLUTE)
    string(REPLACE "::" "_" source_name "${function_name}")
    set(source "${CMAKE_CURRENT_BINARY_DIR}/embedded_files/${source_name}.cpp")
    add_custom_command(
        OUTPUT "${source}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/embedded_files"
        COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${source} -DFUNCTION=${function_name}
                -P "${EMBEDDED_FILE_SCRIPT}"
        DEPENDS "${file}" "${EMBEDDED_FILE_SCRIPT}"
        COMMENT "Embedding ${file}"
        VERBATIM)
    target_sources(${target} PRIVATE "${source}")
endfunction()
