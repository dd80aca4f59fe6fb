# Turns raw pixels into a C++ source that holds them as 32-bit words in the layout that
# QImage reads in place, so that the program shows its pictures without decoding or
# drawing them: 3 bytes a pixel (red, green, blue) become 0xffRRGGBB words for
# QImage::Format_RGB32, 4 bytes (alpha, red, green, blue) 0xAARRGGBB words for
# QImage::Format_ARGB32_Premultiplied. IMAGES pictures of WIDTH x HEIGHT lie one after
# another; the source checks that the sizes agree with pictures.h (CHECK).
#   cmake -DIN=quorvel.rgb -DOUT=picture_pixels.cpp -DSYMBOL=PicturePixels -DBYTES=3
#         -DWIDTH=230 -DHEIGHT=185 -DIMAGES=1 "-DCHECK=<C++ condition>" -P embed_picture.cmake
file(SIZE "${IN}" size)
math(EXPR count "${WIDTH} * ${HEIGHT} * ${IMAGES}")
math(EXPR expected "${count} * ${BYTES}")
if(NOT size EQUAL expected)
    message(FATAL_ERROR "${IN}: ${size} bytes, not ${expected} (${IMAGES} x ${WIDTH} x ${HEIGHT} pixels of ${BYTES} bytes)")
endif()
file(READ "${IN}" hex HEX)
set(byte "([0-9a-f][0-9a-f])")
if(BYTES EQUAL 3)
    string(REGEX REPLACE "${byte}${byte}${byte}" "0xff\\1\\2\\3," words "${hex}")
else()
    string(REGEX REPLACE "${byte}${byte}${byte}${byte}" "0x\\1\\2\\3\\4," words "${hex}")
endif()
# Eight words a line.
string(REGEX REPLACE "((0x[0-9a-f]+,){8})" "\\1\n" words "${words}")
get_filename_component(name "${IN}" NAME)
file(WRITE "${OUT}.new"
    "// Made by cmake/embed_picture.cmake from assets/${name}; not to be edited.\n"
    "#include \"platform/pictures.h\"\n"
    "#include <cstdint>\n"
    "static_assert(${CHECK},\n"
    "    \"the size of assets/${name} in the build differs from platform/pictures.h\");\n"
    "namespace pictures {\n"
    "extern const std::uint32_t ${SYMBOL}[${count}];\n"
    "alignas(16) const std::uint32_t ${SYMBOL}[${count}] = {\n${words}\n};\n"
    "}\n")
file(RENAME "${OUT}.new" "${OUT}")
