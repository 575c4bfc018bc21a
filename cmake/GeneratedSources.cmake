# Generated protocol code cannot share a unity batch (every generated file
# defines the same file-local tables), so it is compiled file by file; a
# precompiled header of the protobuf runtime headers makes that cheap.
# Called once, after every folder is added.

function(orv_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    orv_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(orv_configure_generated_sources)
  orv_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    set(generated)
    foreach(s ${srcs})
      if(s MATCHES "\\.pb\\.cc$")
        list(APPEND generated ${s})
      endif()
    endforeach()
    if(NOT generated)
      continue()
    endif()
    set_source_files_properties(${generated} TARGET_DIRECTORY ${t}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    if(ORVANDA_PROTO_PCH)
      target_precompile_headers(${t} PRIVATE
        <google/protobuf/arena.h>
        <google/protobuf/descriptor.h>
        <google/protobuf/extension_set.h>
        <google/protobuf/generated_enum_reflection.h>
        <google/protobuf/generated_message_reflection.h>
        <google/protobuf/generated_message_util.h>
        <google/protobuf/io/coded_stream.h>
        <google/protobuf/message.h>
        <google/protobuf/reflection_ops.h>
        <google/protobuf/repeated_field.h>
        <google/protobuf/unknown_field_set.h>
        <google/protobuf/wire_format.h>
        <google/protobuf/wire_format_lite.h>
        <string> <vector> <memory> <algorithm>)
    endif()
  endforeach()
endfunction()
