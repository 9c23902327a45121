# The class library's components, forms, application, dialogs, menus, the
# file-system controls and the form-description reader.
add_library(qvcl STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Classes.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Controls.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Forms.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/StdCtrls.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/ExtCtrls.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/ComCtrls.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Buttons.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Spin.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Menus.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/FileCtrl.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Dialogs.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/Chart.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/FormReader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vcl/FormClasses.cpp
)
target_link_libraries(qvcl PUBLIC qvclgfx)
