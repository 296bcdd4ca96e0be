# Helpers shared by the program and test folders.

# The mingw runtime DLLs that the programs and tests link dynamically. A C++ exception only crosses
# a DLL boundary when both sides share libgcc_s, so nothing links it statically.
set(QV_MINGW_GCC_DIR /usr/lib/gcc/${QV_ARCH}-w64-mingw32/12-posix)
if(QV_ARCH STREQUAL "x86_64")
  set(QV_LIBGCC_DLL libgcc_s_seh-1.dll)
else()
  set(QV_LIBGCC_DLL libgcc_s_dw2-1.dll)
endif()
set(QV_RUNTIME_DLLS
    ${QV_MINGW_GCC_DIR}/${QV_LIBGCC_DLL}
    ${QV_MINGW_GCC_DIR}/libstdc++-6.dll
    /usr/${QV_ARCH}-w64-mingw32/lib/libwinpthread-1.dll)
file(MAKE_DIRECTORY ${QV_BIN_DIR})
foreach(dll ${QV_RUNTIME_DLLS})
  file(COPY ${dll} DESTINATION ${QV_BIN_DIR})
endforeach()

# qv_add_program(NAME SOURCES... [MANIFEST level])
# A GUI-subsystem program; MANIFEST asks for the given execution level with uiAccess false.
function(qv_add_program name)
  cmake_parse_arguments(ARG "" "MANIFEST" "" ${ARGN})
  set(sources ${ARG_UNPARSED_ARGUMENTS})
  if(ARG_MANIFEST)
    set(QV_EXEC_LEVEL ${ARG_MANIFEST})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/manifest.xml.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest @ONLY)
    set(QV_MANIFEST_PATH ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/manifest.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}_manifest.rc @ONLY)
    list(APPEND sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_manifest.rc)
  endif()
  add_executable(${name} WIN32 ${sources})
  target_link_libraries(${name} PRIVATE qvcommon)
endfunction()
