# Installs the built tree into a temporary prefix, then builds a user's program against it twice,
# through find_package(Kodrin) and through pkg-config, and runs each on a bundled sample.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -P RunInstallTest.cmake
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  set(LAST_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

set(expected "Hello from an installed Kodrin\n")
set(sample ${SOURCE_DIR}/tests/install/consumer/hello.pgm)
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(file include/kodrin/reader/BarcodeReader.h include/kodrin/writer/BarcodeWriter.h bin/kodrin)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(EXISTS ${prefix}/include/kodrin/qrcode)
  message(FATAL_ERROR "internal headers were installed: include/kodrin/qrcode")
endif()

# Every installed header compiles on its own: none needs a header that stayed behind.
file(GLOB_RECURSE headers RELATIVE ${prefix}/include ${prefix}/include/kodrin/*.h)
set(all "")
foreach(header IN LISTS headers)
  string(APPEND all "#include \"${header}\"\n")
endforeach()
file(WRITE ${WORK_DIR}/headers.cpp "${all}")
run(${CXX} -std=c++20 -fsyntax-only -I${prefix}/include ${WORK_DIR}/headers.cpp)

# Through find_package.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/consumer -B ${WORK_DIR}/cmake-build -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
run(${WORK_DIR}/cmake-build/consumer ${sample})
if(NOT LAST_OUTPUT STREQUAL expected)
  message(FATAL_ERROR "find_package consumer printed '${LAST_OUTPUT}'")
endif()

# Through pkg-config.
file(GLOB pcdir ${prefix}/lib*/pkgconfig ${prefix}/lib/*/pkgconfig)
run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pcdir} pkg-config --cflags --libs kodrin)
string(STRIP "${LAST_OUTPUT}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${CXX} -std=c++20 -O1 ${SOURCE_DIR}/tests/install/consumer/main.cpp -o ${WORK_DIR}/pc-consumer ${flags})
run(${WORK_DIR}/pc-consumer ${sample})
if(NOT LAST_OUTPUT STREQUAL expected)
  message(FATAL_ERROR "pkg-config consumer printed '${LAST_OUTPUT}'")
endif()

# A shared library answers to its soname.
file(GLOB shared ${prefix}/lib*/libkodrin.so.* ${prefix}/lib/*/libkodrin.so.*)
if(shared)
  run(objdump -p ${WORK_DIR}/pc-consumer)
  if(NOT LAST_OUTPUT MATCHES "NEEDED +libkodrin\\.so\\.0")
    message(FATAL_ERROR "the consumer does not need libkodrin.so.0:\n${LAST_OUTPUT}")
  endif()
endif()
message(STATUS "installed Kodrin used through find_package and pkg-config")
