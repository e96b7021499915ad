# cmake -DIN=file.res -DOUT=file.cpp -P EmbedFile.cmake
# Writes the definitions that core/embedded.h declares.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" n)
math(EXPR size "${n} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" body "${body}")
file(WRITE ${OUT} "// Generated from ${IN}\n"
  "#include \"core/embedded.h\"\n"
  "extern \"C\" const unsigned char EmbeddedResources[] = {\n${body}\n0};\n"
  "extern \"C\" const unsigned long EmbeddedResourcesSize = ${size};\n")
