# Script run by CTest: install, then build and run consumers of the package.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "command failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${PREFIX} ${CONSUMER_BUILD})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

# find_package(VxLib) and vx::vxlib
run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${CONSUMER_BUILD}
    -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")
run(${CMAKE_COMMAND} --build ${CONSUMER_BUILD})
run(${CONSUMER_BUILD}/consumer)
if(NOT last_output MATCHES "1,234.50")
  message(FATAL_ERROR "consumer printed: ${last_output}")
endif()

# pkg-config --cflags --libs vxlib
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${PREFIX}/lib/pkgconfig)
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs vxlib
  RESULT_VARIABLE rc OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know vxlib")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(extra UNIX_COMMAND "${CONSUMER_FLAGS}")
run(${CXX} ${extra} ${CONSUMER_SOURCE}/main.cpp -o ${CONSUMER_BUILD}/consumer_pc ${flags})
run(${CONSUMER_BUILD}/consumer_pc)

# The install holds public headers only: no *_private.h, no empty folder,
# and every header the installed headers include is installed too.
file(GLOB_RECURSE private_headers ${PREFIX}/include/*_private.h)
if(private_headers)
  message(FATAL_ERROR "private headers installed: ${private_headers}")
endif()
file(GLOB_RECURSE entries LIST_DIRECTORIES true ${PREFIX}/include/*)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${entry})
    file(GLOB inside ${entry}/*)
    if(NOT inside)
      message(FATAL_ERROR "empty folder installed: ${entry}")
    endif()
  endif()
endforeach()
file(GLOB_RECURSE headers ${PREFIX}/include/vxlib/*.h)
foreach(header IN LISTS headers)
  file(STRINGS ${header} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT EXISTS ${PREFIX}/include/vxlib/${included})
      message(FATAL_ERROR "${header} includes ${included}, which is not installed")
    endif()
  endforeach()
endforeach()

# The sample database tool comes with the package.
get_filename_component(work ${CONSUMER_BUILD} DIRECTORY)
set(starter ${work}/starter)
set(starter_build ${work}/starter-build)
file(REMOVE_RECURSE ${starter} ${starter_build})
file(MAKE_DIRECTORY ${starter})
run(${PREFIX}/bin/vx_make_sample_db ${starter}/orders.db)
if(NOT EXISTS ${starter}/orders.db)
  message(FATAL_ERROR "vx_make_sample_db wrote no database: ${last_output}")
endif()

# The README's first program and its CMakeLists.txt, exactly as printed
# there between the marker comments, built against the install and run
# without a display.
function(readme_block name out)
  file(READ ${README} text)
  string(FIND "${text}" "<!-- begin ${name} -->\n" first)
  string(FIND "${text}" "<!-- end ${name} -->" last)
  if(first LESS 0 OR last LESS first)
    message(FATAL_ERROR "README.md has no block ${name} between marker comments")
  endif()
  string(LENGTH "<!-- begin ${name} -->\n" marker)
  math(EXPR first "${first} + ${marker}")
  math(EXPR length "${last} - ${first}")
  string(SUBSTRING "${text}" ${first} ${length} block)
  # The fence lines around the code.
  if(NOT block MATCHES "^```[a-z]*\n" OR NOT block MATCHES "\n```\n$")
    message(FATAL_ERROR "README.md block ${name} is not one fenced code block")
  endif()
  string(REGEX REPLACE "^```[a-z]*\n" "" block "${block}")
  string(REGEX REPLACE "```\n$" "" block "${block}")
  set(${out} "${block}" PARENT_SCOPE)
endfunction()
readme_block(CMakeLists.txt cmakelists)
readme_block(main.cpp program)
file(WRITE ${starter}/CMakeLists.txt "${cmakelists}")
file(WRITE ${starter}/main.cpp "${program}")
run(${CMAKE_COMMAND} -S ${starter} -B ${starter_build}
    -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")
run(${CMAKE_COMMAND} --build ${starter_build})
run(${CMAKE_COMMAND} -E env VX_BACKEND=headless ${starter_build}/app ${starter}/orders.db ${starter}/orders.png)
if(NOT EXISTS ${starter}/orders.png)
  message(FATAL_ERROR "the README's program wrote no screenshot")
endif()
# A PNG file of the form's size.
file(READ ${starter}/orders.png head LIMIT 24 HEX)
string(SUBSTRING "${head}" 0 16 signature)
string(SUBSTRING "${head}" 32 8 width)
string(SUBSTRING "${head}" 40 8 height)
math(EXPR width "0x${width}")
math(EXPR height "0x${height}")
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL 560 OR NOT height EQUAL 360)
  message(FATAL_ERROR "the README's program wrote ${signature}, ${width} x ${height}, not a 560 x 360 PNG file")
endif()
