# Copies the folder SOURCE into DEST (cmake -P script). The
# build system's own files are left out: build/plugins is also the binary
# folder of plugins/, so it holds CMakeFiles, Makefile and *.cmake besides
# the plug-in folders.
if(NOT IS_DIRECTORY "${SOURCE}")
  message(FATAL_ERROR "no folder ${SOURCE} to copy")
endif()
file(COPY "${SOURCE}/" DESTINATION "${DEST}"
     PATTERN "CMakeFiles" EXCLUDE
     PATTERN "Makefile" EXCLUDE
     PATTERN "*.cmake" EXCLUDE
     PATTERN "*.ninja" EXCLUDE)
