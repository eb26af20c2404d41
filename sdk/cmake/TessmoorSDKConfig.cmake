# The Tessmoor plug-in SDK for CMake:
#   find_package(TessmoorSDK 1.0 CONFIG REQUIRED)   (CMAKE_PREFIX_PATH: the TessmoorSDK folder)
# gives
#   TessmoorSDK::Plugin          an imported target: TessmoorPlugin.h and the
#                                definitions a plug-in builds with
#   tessmoor_add_plugin(...)     a plug-in DLL and its folder with plugin.json
#                                (see TessmoorPluginHelpers.cmake)
#   TessmoorSDK_CHECKER          the folder checker for this build machine,
#                                when the SDK has one for it
get_filename_component(TessmoorSDK_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

if(NOT TARGET TessmoorSDK::Plugin)
  add_library(TessmoorSDK::Plugin INTERFACE IMPORTED)
  set_target_properties(TessmoorSDK::Plugin PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${TessmoorSDK_ROOT}/include"
    INTERFACE_COMPILE_DEFINITIONS "UNICODE;_UNICODE")
endif()

if(CMAKE_HOST_WIN32 AND EXISTS "${TessmoorSDK_ROOT}/bin/TessmoorCheck.exe")
  set(TessmoorSDK_CHECKER "${TessmoorSDK_ROOT}/bin/TessmoorCheck.exe")
elseif(CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux" AND EXISTS "${TessmoorSDK_ROOT}/linux-x64/tessmoor-check")
  set(TessmoorSDK_CHECKER "${TessmoorSDK_ROOT}/linux-x64/tessmoor-check")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/TessmoorPluginHelpers.cmake")
