#pragma once
// Failures of the headless driver as GoogleTest failures:
//   ui::THeadless ui(ui::GTestReporter);
// (Header only: include it from test code, which links GoogleTest.)
#include <gtest/gtest.h>

#include <string>

namespace ui {

inline void GTestReporter(const std::string& message) { ADD_FAILURE() << message; }

}  // namespace ui
