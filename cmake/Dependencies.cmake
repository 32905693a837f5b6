# Third-party libraries, all from Debian packages. The Windows builds compile minizip from
# zlib's source package, which scripts/setup unpacks under build/deps.

if(WIN32)
  set(ZLIB_SOURCE "${CMAKE_SOURCE_DIR}/build/deps/zlib-src" CACHE PATH "zlib source tree")
  set(MINIZIP_DIR "${ZLIB_SOURCE}/contrib/minizip")
  if(NOT EXISTS "${MINIZIP_DIR}/unzip.c")
    message(FATAL_ERROR "minizip source missing at ${MINIZIP_DIR}: run scripts/setup")
  endif()
  # Headers are included as <minizip/unzip.h>, as the Linux package installs them.
  set(MINIZIP_INCLUDE "${CMAKE_BINARY_DIR}/minizip-include")
  file(MAKE_DIRECTORY "${MINIZIP_INCLUDE}/minizip")
  foreach(header unzip.h zip.h ioapi.h crypt.h)
    configure_file("${MINIZIP_DIR}/${header}" "${MINIZIP_INCLUDE}/minizip/${header}" COPYONLY)
  endforeach()
  add_library(minizip STATIC "${MINIZIP_DIR}/unzip.c" "${MINIZIP_DIR}/zip.c" "${MINIZIP_DIR}/ioapi.c")
  target_include_directories(minizip PUBLIC "${MINIZIP_INCLUDE}" PRIVATE "${MINIZIP_INCLUDE}/minizip")
  target_compile_definitions(minizip PRIVATE NOCRYPT NOUNCRYPT)
  target_link_libraries(minizip PUBLIC z)
  add_library(deps::minizip ALIAS minizip)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
  pkg_check_modules(PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
  pkg_check_modules(GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
  add_library(deps::minizip ALIAS PkgConfig::MINIZIP)
endif()

if(LAUNCHER_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endif()

# SimpleIni is header-only here; the Windows compilers don't search /usr/include, so they get
# a folder holding just that header.
add_library(deps_simpleini INTERFACE)
if(WIN32)
  set(SIMPLEINI_INCLUDE "${CMAKE_BINARY_DIR}/simpleini-include")
  configure_file(/usr/include/SimpleIni.h "${SIMPLEINI_INCLUDE}/SimpleIni.h" COPYONLY)
  target_include_directories(deps_simpleini INTERFACE "${SIMPLEINI_INCLUDE}")
endif()
add_library(deps::simpleini ALIAS deps_simpleini)
