# cmake -DSOURCE=<tree> -DWORK=<folder> -DGENERATOR=<generator> "-DFILES=<a;b>" -P ConfigureWithout.cmake
#
# Copies the files that git tracks in SOURCE (as they are in the working tree)
# to WORK/src and configures the copy in WORK/build: whole first, which must
# pass, then once without each of FILES (paths relative to SOURCE), which must
# fail with a message that names the missing file. The removed file is put back
# before the next configure, so the one build folder serves them all.
cmake_minimum_required(VERSION 3.20)

if(NOT FILES)
  message(FATAL_ERROR "${SOURCE} is not a git checkout: the configure checks need its tracked files")
endif()

set(src ${WORK}/src)
set(build ${WORK}/build)
file(REMOVE_RECURSE ${WORK})

find_package(Git REQUIRED)
execute_process(
  COMMAND ${GIT_EXECUTABLE} -c core.quotePath=false ls-files
  WORKING_DIRECTORY ${SOURCE}
  OUTPUT_VARIABLE tracked
  RESULT_VARIABLE status
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git ls-files failed in ${SOURCE}")
endif()
string(REPLACE "\n" ";" tracked "${tracked}")
foreach(file ${tracked})
  # A tracked file deleted in the working tree is left out, as in the tree.
  if(EXISTS ${SOURCE}/${file})
    get_filename_component(dir ${src}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${SOURCE}/${file} ${src}/${file})
  endif()
endforeach()

function(configure_copy status_var output_var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${src} -B ${build} -G ${GENERATOR} -DQUILLON_BENCH=ON
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  set(${status_var} ${status} PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

configure_copy(status output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The whole tree does not configure:\n${output}")
endif()

set(failures)
foreach(file ${FILES})
  file(RENAME ${src}/${file} ${WORK}/removed)
  configure_copy(status output)
  file(RENAME ${WORK}/removed ${src}/${file})

  # CMake wraps its messages; compare with the blanks and line ends collapsed.
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
  get_filename_component(dir ${file} DIRECTORY)
  string(FIND "${flat}" "${file}" named)
  string(FIND "${flat}" "${src}/${dir} does not contain a CMakeLists.txt" namedDir)
  if(status EQUAL 0)
    list(APPEND failures "without ${file} the configure passed")
  elseif(named EQUAL -1 AND (NOT file MATCHES "CMakeLists.txt$" OR namedDir EQUAL -1))
    list(APPEND failures "without ${file} the configure failed without naming it:\n${output}")
  else()
    message(STATUS "without ${file}: configure fails naming it")
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
