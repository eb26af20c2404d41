# The shell: app/, document/, chooser/ and prereq/ form one static library that
# Tessmoor.exe and the shell's test programs link. The test programs link the
# scriptable stand-ins in place of PluginLibrary.dll and OSSystem.dll.
file(GLOB TESSMOOR_SHELL_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp
  ${CMAKE_SOURCE_DIR}/document/*.cpp
  ${CMAKE_SOURCE_DIR}/chooser/*.cpp
  ${CMAKE_SOURCE_DIR}/prereq/*.cpp)
list(FILTER TESSMOOR_SHELL_SOURCES EXCLUDE REGEX "/app/TessmoorMain\\.cpp$")

add_library(tessmoor_shell STATIC ${TESSMOOR_SHELL_SOURCES})
target_link_libraries(tessmoor_shell PUBLIC TessmoorFramework ZarnGUILibrary shell32 shlwapi comctl32 ole32 oleacc uuid)

# String table, dialogs, menu, accelerators, icon and manifest: linked into
# Tessmoor.exe and into every test program that drives the shell's screens.
add_library(tessmoor_resources OBJECT ${CMAKE_SOURCE_DIR}/res/Tessmoor.rc)
target_include_directories(tessmoor_resources PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/res)
# windres is given the main script; the scripts it includes (one per
# language) rebuild it too.
file(GLOB TESSMOOR_RESOURCE_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/*.rc ${CMAKE_SOURCE_DIR}/res/lang/*.rc
  ${CMAKE_SOURCE_DIR}/res/resource.h ${CMAKE_SOURCE_DIR}/res/Tessmoor.exe.manifest)
set_source_files_properties(${CMAKE_SOURCE_DIR}/res/Tessmoor.rc PROPERTIES OBJECT_DEPENDS "${TESSMOOR_RESOURCE_INPUTS}")

add_executable(Tessmoor WIN32 ${CMAKE_SOURCE_DIR}/app/TessmoorMain.cpp $<TARGET_OBJECTS:tessmoor_resources>)
target_link_libraries(Tessmoor PRIVATE tessmoor_shell PluginLibrary OSSystem TessmoorFrameworkMain)
if(MINGW)
  target_link_options(Tessmoor PRIVATE -municode)
endif()
