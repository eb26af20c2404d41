# Copies the folder SOURCE into DEST when it exists (cmake -P script).
if(EXISTS "${SOURCE}")
  file(COPY "${SOURCE}/" DESTINATION "${DEST}")
endif()
