# Writes the help project (Orvix.hhp) and the context map (contexts.txt) into
# OUT_DIR and copies the pages there. The context numbers and their pages come
# from the table in HEADER, so they are written down in one place only.
#   cmake -DHEADER=... -DPAGES_DIR=... -DOUT_DIR=... -P MakeHelpProject.cmake

file(STRINGS "${HEADER}" lines)
set(map "")
foreach(line IN LISTS lines)
  if(line MATCHES "^ *(Help[A-Za-z]+) = ([0-9]+),")
    set("number_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^ *\\{(Help[A-Za-z]+), \"([^\"]+)\"\\},")
    set(name "${CMAKE_MATCH_1}")
    set(page "${CMAKE_MATCH_2}")
    if(NOT DEFINED "number_${name}")
      message(FATAL_ERROR "Help page ${page}: ${name} has no number")
    endif()
    if(NOT EXISTS "${PAGES_DIR}/${page}")
      message(FATAL_ERROR "Help page ${page} (${name}) is missing from ${PAGES_DIR}")
    endif()
    string(APPEND map "${number_${name}} ${page}\n")
  endif()
endforeach()
if(map STREQUAL "")
  message(FATAL_ERROR "No help contexts found in ${HEADER}")
endif()

file(MAKE_DIRECTORY "${OUT_DIR}")
file(GLOB pages RELATIVE "${PAGES_DIR}" "${PAGES_DIR}/*.html" "${PAGES_DIR}/*.css")
list(SORT pages)
set(files "")
foreach(page IN LISTS pages)
  configure_file("${PAGES_DIR}/${page}" "${OUT_DIR}/${page}" COPYONLY)
  string(APPEND files "${page}\n")
endforeach()
file(WRITE "${OUT_DIR}/contexts.txt" "${map}")

file(WRITE "${OUT_DIR}/Orvix.hhp" "[OPTIONS]
Compatibility=1.1 or later
Compiled file=Orvix.chm
Default topic=index.html
Display compile progress=No
Language=0x409 English (United States)
Title=Orvix Help

[FILES]
${files}contexts.txt
")
