# Removes the debug information from every .exe and .dll below DIR, with the
# strip program STRIP (cmake -P script). Used on build/dist: the modules keep
# their debug information in build/bin, but the shipped copies leave it out.
# Under Wine a module's debug sections are read into memory with the rest of
# it, which costs start-up time and working set; on Windows they take room on
# the medium.
file(GLOB_RECURSE modules "${DIR}/*.exe" "${DIR}/*.dll")
foreach(module ${modules})
  execute_process(COMMAND "${STRIP}" --strip-debug "${module}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not strip ${module}")
  endif()
endforeach()
