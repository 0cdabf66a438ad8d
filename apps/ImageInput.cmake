# The tool's image-file decoding as a library of its own, so the fuzz targets can build it
# without the rest of the tool.
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(LIBTIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(LIBWEBP REQUIRED IMPORTED_TARGET libwebp)
find_package(GIF REQUIRED)
add_library(kodrin_image_input STATIC
  ${CMAKE_CURRENT_LIST_DIR}/kodrin/ImageInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kodrin/RasterFormats.cpp)
target_include_directories(kodrin_image_input PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kodrin_image_input PUBLIC kodrin
  PRIVATE PkgConfig::SPNG PkgConfig::LIBJPEG PkgConfig::LIBTIFF PkgConfig::LIBWEBP GIF::GIF)
