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

# Gives every static library defined in `dir` and the folders below it its folder.
function(orvix_public_headers_below dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      orvix_public_headers(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    orvix_public_headers_below(${subdir})
  endforeach()
endfunction()
