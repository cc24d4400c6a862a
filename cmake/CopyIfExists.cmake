# Copies SOURCE into every folder of DESTINATIONS when SOURCE exists.
#   cmake -DSOURCE=file "-DDESTINATIONS=dir1;dir2" -P CopyIfExists.cmake
if(EXISTS "${SOURCE}")
  get_filename_component(name "${SOURCE}" NAME)
  foreach(folder IN LISTS DESTINATIONS)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${SOURCE}" "${folder}/${name}" ONLY_IF_DIFFERENT)
  endforeach()
endif()
