# Writes a C++ source holding the text of each form description.
# cmake -DOUTPUT=<file.cpp> -DINPUTS=<a.dfm;b.dfm> -P EmbedForms.cmake
# The resource name of a description is its file name without the extension.
set(body "// Generated from the form descriptions in forms/; do not edit.\n#include \"forms/FormData.h\"\n\nnamespace quillon::forms {\nnamespace {\n")
set(table "")
set(count 0)
foreach(input ${INPUTS})
  get_filename_component(name ${input} NAME_WE)
  file(READ ${input} hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "const char k${name}[] = {\n    ${bytes}'\\0'};\n")
  string(APPEND table "    {\"${name}\", k${name}, ${size}},\n")
  math(EXPR count "${count} + 1")
endforeach()
string(APPEND body "}  // namespace\n\nconst TFormData kFormData[] = {\n${table}};\nconst unsigned kFormDataCount = ${count};\n\n}  // namespace quillon::forms\n")
file(WRITE ${OUTPUT} "${body}")
