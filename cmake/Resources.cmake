# Resources: each module's resource definitions are compiled at build time into a
# compiled resource image (the .res layout) by the resource compiler below.

add_executable(qv_resource_compiler ${CMAKE_CURRENT_LIST_DIR}/resource_compiler.cpp)

# qv_add_resources(<target> <definitions>): links the image of <definitions> (relative to
# the calling folder) into <target>, whose module then answers FindResourceW and
# LoadStringW from it.
function(qv_add_resources target definitions)
  get_filename_component(_src ${definitions} ABSOLUTE)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_src})
  set(_out ${PROJECT_BINARY_DIR}/${_rel}.cpp)
  get_filename_component(_dir ${_out} DIRECTORY)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    COMMAND qv_resource_compiler ${_src} --cpp ${_out}
    DEPENDS qv_resource_compiler ${_src}
    COMMENT "Compiling resources ${_rel}"
    VERBATIM)
  target_sources(${target} PRIVATE ${_out})
endfunction()

# qv_resource_file(<name> <definitions> <output>): the image of <definitions> as a file
# <output> (a language module, for one), made by the target <name>.
function(qv_resource_file name definitions output)
  get_filename_component(_src ${definitions} ABSOLUTE)
  get_filename_component(_dir ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    COMMAND qv_resource_compiler ${_src} --res ${output}
    DEPENDS qv_resource_compiler ${_src}
    COMMENT "Compiling resource image ${output}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
endfunction()
