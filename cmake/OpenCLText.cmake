# OpenCL program texts are kept in the repository as readable OpenCL C sources and held
# by the module in packed form (a word table and a stream of one-byte word indices),
# generated at build time by the packer below.

add_executable(qv_opencl_text_packer ${CMAKE_CURRENT_LIST_DIR}/opencl_text_packer.cpp)

# qv_pack_opencl_text(<target> <source.cl> [SHARED <piece.cl>...]): packs <source.cl>
# (paths relative to the calling folder) into <build>/<same path>.inc and adds it to
# <target>; the SHARED pieces, functions that more than one program calls, are packed
# first, in the order given. A source file of the target includes the output from the
# top of the tree, e.g. #include "effect/opencl/x.cl.inc".
function(qv_pack_opencl_text target source)
  cmake_parse_arguments(_pack "" "" "SHARED" ${ARGN})
  set(_inputs)
  foreach(_piece ${_pack_SHARED} ${source})
    get_filename_component(_abs ${_piece} ABSOLUTE)
    list(APPEND _inputs ${_abs})
  endforeach()
  get_filename_component(_src ${source} ABSOLUTE)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_src})
  set(_out ${PROJECT_BINARY_DIR}/${_rel}.inc)
  get_filename_component(_dir ${_out} DIRECTORY)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    COMMAND qv_opencl_text_packer ${_inputs} ${_out}
    DEPENDS qv_opencl_text_packer ${_inputs}
    COMMENT "Packing OpenCL program text ${_rel}"
    VERBATIM)
  target_sources(${target} PRIVATE ${_out})
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR})
endfunction()
