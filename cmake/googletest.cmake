# Provides GTest::gtest and GTest::gtest_main for the tests.
if(CMAKE_CROSSCOMPILING)
  # No GoogleTest is installed for the target system: build Debian's sources (googletest package).
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "The cross-built tests run under wine, which was not found. Install it, "
                        "or configure with -DQUORIN_TESTS=OFF to build the tool alone.")
  endif()
  set(QUORIN_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build")
  if(NOT EXISTS ${QUORIN_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${QUORIN_GTEST_SOURCE_DIR} (Debian package "
                        "googletest), or configure with -DQUORIN_TESTS=OFF.")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${QUORIN_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest is built with its own warning flags, not this project's, and its warnings are not
  # this project's errors.
  set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
else()
  find_package(GTest REQUIRED)
endif()
