# Resources: each module's resource definitions are compiled at build time into a
# compiled resource image (the .res layout) by the resource compiler below.

add_executable(qv_resource_compiler ${CMAKE_CURRENT_LIST_DIR}/resource_compiler.cpp)

# qv_add_resources(<target> <definitions>...): links the image of the definitions
# (relative to the calling folder) into <target>, whose module then answers
# FindResourceW and LoadStringW from it. One image per target: give every definition
# file in one call.
function(qv_add_resources target)
  set(_inputs)
  foreach(_definitions ${ARGN})
    get_filename_component(_src ${_definitions} ABSOLUTE)
    list(APPEND _inputs ${_src})
  endforeach()
  set(_out ${PROJECT_BINARY_DIR}/resources/${target}.resources.cpp)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/resources
    COMMAND qv_resource_compiler ${_inputs} --cpp ${_out}
    DEPENDS qv_resource_compiler ${_inputs}
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${_out})
endfunction()

# qv_resource_file(<name> <output> <definitions>...): the image of the definitions as a
# file <output> (a language module, for one), made by the target <name>.
function(qv_resource_file name output)
  set(_inputs)
  foreach(_definitions ${ARGN})
    get_filename_component(_src ${_definitions} ABSOLUTE)
    list(APPEND _inputs ${_src})
  endforeach()
  get_filename_component(_dir ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    COMMAND qv_resource_compiler ${_inputs} --res ${output}
    DEPENDS qv_resource_compiler ${_inputs}
    COMMENT "Compiling resource image ${output}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
endfunction()
