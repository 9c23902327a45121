# The class library's graphics, JPEG, INI and registry classes.
add_library(qvclgfx STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/System.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Exceptions.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Graphics.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Bitmap.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/PixelStore.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Canvas.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Gdi.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Jpeg.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/IniDocument.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/IniFiles.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Registry.cpp
)
target_link_libraries(qvclgfx PUBLIC qrtl JPEG::JPEG)
