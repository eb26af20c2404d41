# tessmoor_add_plugin(<target>
#     SOURCES <files...>
#     [ID <id>]                   the plug-in's folder name (default: <target>)
#     [MANIFEST <plugin.json>]    default: plugin.json beside the CMakeLists.txt
#     [FILES <files...>]          more files for the folder (an icon, data)
#     [LIBS <libraries...>]       what the DLL links besides the SDK
#     [OUTPUT_DIRECTORY <dir>])   default: <build>/plugins/<id>
#
# Builds <target> as a plug-in DLL named <target>.dll and lays out its folder:
# the DLL, plugin.json and FILES, ready to be copied into Tessmoor's plugins\
# folder. The C and C++ runtimes are linked statically (mingw-w64: -static;
# Visual C++: /MT), so the DLL needs nothing that a bare Windows PE lacks.
function(tessmoor_add_plugin target)
  cmake_parse_arguments(P "" "ID;MANIFEST;OUTPUT_DIRECTORY" "SOURCES;FILES;LIBS" ${ARGN})
  if(NOT P_SOURCES)
    message(FATAL_ERROR "tessmoor_add_plugin(${target}): no SOURCES")
  endif()
  if(NOT P_ID)
    set(P_ID ${target})
  endif()
  if(NOT P_MANIFEST)
    set(P_MANIFEST plugin.json)
  endif()
  get_filename_component(P_MANIFEST ${P_MANIFEST} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT P_OUTPUT_DIRECTORY)
    if(TESSMOOR_PLUGIN_OUTPUT_DIR)
      set(P_OUTPUT_DIRECTORY ${TESSMOOR_PLUGIN_OUTPUT_DIR}/${P_ID})
    else()
      set(P_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugins/${P_ID})
    endif()
  endif()

  add_library(${target} SHARED ${P_SOURCES})
  target_link_libraries(${target} PRIVATE TessmoorSDK::Plugin ${P_LIBS})
  # $<1:...> keeps multi-configuration generators from adding Debug\ or Release\.
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY $<1:${P_OUTPUT_DIRECTORY}>
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/lib
    MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
  if(MINGW)
    target_link_options(${target} PRIVATE -static)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${P_MANIFEST} ${P_OUTPUT_DIRECTORY}/plugin.json
    VERBATIM)
  foreach(file ${P_FILES})
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${P_OUTPUT_DIRECTORY}/
      VERBATIM)
  endforeach()
endfunction()
