# Turns a binary file into a C++ source holding its bytes: cmake -DINPUT=f -DOUTPUT=f.cpp -DSYMBOL=name -P EmbedFile.cmake
# The source defines `const unsigned char SYMBOL[]` and `const unsigned long SYMBOLSize`.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}
    "// Generated from ${INPUT}; do not edit.\n"
    "extern const unsigned char ${SYMBOL}[];\n"
    "extern const unsigned long ${SYMBOL}Size;\n"
    "const unsigned char ${SYMBOL}[] = {\n${bytes}\n};\n"
    "const unsigned long ${SYMBOL}Size = ${size};\n")
