# The build number and source revision of this build, from git when the
# source is a repository. MIREO_BUILD_NUMBER may be given on the command line
# (a packager's build of a source archive); otherwise it is the number of
# commits, and 0 outside a repository.
set(MIREO_SOURCE_REVISION "")
set(mireo_commit_count 0)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE count_result ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short HEAD
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE revision_result ERROR_QUIET)
  if(count_result EQUAL 0 AND count MATCHES "^[0-9]+$")
    set(mireo_commit_count ${count})
  endif()
  if(revision_result EQUAL 0 AND revision MATCHES "^[0-9a-f]+$")
    set(MIREO_SOURCE_REVISION ${revision})
  endif()
endif()
if(NOT DEFINED MIREO_BUILD_NUMBER)
  set(MIREO_BUILD_NUMBER ${mireo_commit_count})
endif()
if(NOT MIREO_BUILD_NUMBER MATCHES "^[0-9]+$")
  message(FATAL_ERROR "MIREO_BUILD_NUMBER must be a number, not '${MIREO_BUILD_NUMBER}'")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildVersion.cpp.in
               ${CMAKE_BINARY_DIR}/generated/BuildVersion.cpp @ONLY)
