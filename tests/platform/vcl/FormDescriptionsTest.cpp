// Every form description of the plug-in reads in the checking mode: each class
// and property it names is one the reader supports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/vcl/FormReader.h"
#include "platform/win/CodePage.h"

namespace {

// With the error code a folder that cannot be opened gives an empty list instead of an exception,
// and the test then fails with the folder's name. Sorting is needed because directory iteration
// has no fixed order.
std::vector<std::filesystem::path> Descriptions() {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(QUILLON_FORMS_DIR, ec))
    if (entry.path().extension() == ".dfm") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FormDescriptions, EveryDescriptionReadsInCheckingMode) {
  const auto files = Descriptions();
  ASSERT_FALSE(files.empty()) << "no form descriptions in " << QUILLON_FORMS_DIR;
  win::SetAnsiCodePage(win::CP_SHIFT_JIS);
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    // Binary mode hands the reader the line ends and bytes exactly as stored.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string name = file.stem().string();
    // Caught for each file, so one faulty description is reported and the remaining ones are still
    // checked.
    try {
      const vcl::TFormCheck check = vcl::CheckFormDescription(name, text.str());
      EXPECT_FALSE(check.Components.empty());
      EXPECT_FALSE(check.Handlers.empty());
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

}  // namespace
