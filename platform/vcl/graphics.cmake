# The class library's graphics, JPEG, INI and registry classes.
add_library(qvclgfx STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/System.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Exceptions.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Graphics.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Bitmap.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Canvas.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Gdi.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Jpeg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/IniFiles.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Registry.cpp
)
# qwin is linked by every user of qvclgfx except the shared platform library,
# which takes qwin whole itself (an item may be linked with one feature only).
target_link_libraries(qvclgfx PUBLIC
  "$<$<NOT:$<STREQUAL:$<TARGET_PROPERTY:NAME>,quillonplatform>>:qwin>" JPEG::JPEG)
