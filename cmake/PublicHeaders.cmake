# Each library's public include folder holds only the headers that library
# lists, under their path below src/ ("engine/Engine.h"), as links to the
# sources. A target sees the folders of the libraries it links and no
# other, so a file that includes a header of a library it does not link
# (an engine or data-layer file reaching for a window, say) fails to build.
function(orvix_public_headers target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(RELATIVE_PATH below ${CMAKE_SOURCE_DIR}/src ${source_dir})
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.h$")
      get_filename_component(name ${source} NAME)
      file(MAKE_DIRECTORY ${root}/${below})
      file(CREATE_LINK ${source_dir}/${source} ${root}/${below}/${name} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
