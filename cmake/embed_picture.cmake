# Turns the picture's raw pixels (3 bytes a pixel: red, green, blue) into a C++ source
# that holds them as 0xffRRGGBB words, the layout QImage::Format_RGB32 reads in place,
# so that the program shows its picture without decoding a file.
#   cmake -DIN=quorvel.rgb -DOUT=picture_pixels.cpp -DWIDTH=230 -DHEIGHT=185 -P embed_picture.cmake
file(SIZE "${IN}" size)
math(EXPR expected "${WIDTH} * ${HEIGHT} * 3")
if(NOT size EQUAL expected)
    message(FATAL_ERROR "${IN}: ${size} bytes, not ${expected} (${WIDTH} x ${HEIGHT} pixels of 3 bytes)")
endif()
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])" "0xff\\1\\2\\3," words "${hex}")
# Eight words a line.
string(REGEX REPLACE "((0x[0-9a-f]+,){8})" "\\1\n" words "${words}")
math(EXPR count "${WIDTH} * ${HEIGHT}")
file(WRITE "${OUT}.new"
    "// Made by cmake/embed_picture.cmake from assets/quorvel.rgb; not to be edited.\n"
    "#include \"platform/pictures.h\"\n"
    "#include <cstdint>\n"
    "static_assert(pictures::PictureSize.width() == ${WIDTH} && pictures::PictureSize.height() == ${HEIGHT},\n"
    "    \"the picture's size in the build differs from pictures::PictureSize\");\n"
    "namespace pictures {\n"
    "extern const std::uint32_t PicturePixels[${count}];\n"
    "alignas(16) const std::uint32_t PicturePixels[${count}] = {\n${words}\n};\n"
    "}\n")
file(RENAME "${OUT}.new" "${OUT}")
