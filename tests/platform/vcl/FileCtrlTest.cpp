// The file-system controls over drives mapped to a temporary folder.
#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "platform/win/CodePage.h"
#include "platform/win/Config.h"
#include "platform/win/Paths.h"
#include "tests/support/TempMachine.h"

namespace {

// Gives each test its own drives C:, D: and E:, mapped to folders of a temporary machine, and an
// empty form to hold the controls. The names and counts the tests expect come from the tree the
// constructor builds, so an added file or folder changes several expectations at once.
class FileControls : public ::testing::Test, protected quillon::test::TTempMachine {
 protected:
  FileControls() : TTempMachine("filectrl") {
    // sub.jpg is a folder whose name fits the picture masks. It must stay out of the file lists,
    // which shows that a mask picks files only.
    for (const char* d : {"c/a/b/alpha", "c/a/b/Zeta", "c/a/sub.jpg", "d", "e"}) MakeDir(d);
    // The mixed letter case of the names is needed by the mask and sorting checks, and C:\a must
    // hold exactly four files for the "*.* 4" check of the filter combo.
    for (const char* f : {"c/a/IMG1.JPG", "c/a/img2.jpg", "c/a/Pic.Jpg", "c/a/note.txt", "c/a/b/beta.txt"})
      Write(f, "x");
    win::TPlatformConfig config;
    config.Drives.push_back(Drive('C', "c", win::DRIVE_FIXED, true, "System"));
    // E is added before D so that the letter order the drive combo shows cannot simply be the
    // order of configuration.
    config.Drives.push_back(Drive('E', "e", win::DRIVE_REMOVABLE, true, ""));
    // D: has a label but no medium. Its caption is therefore expected with empty brackets, and
    // moving a folder list to it throws.
    config.Drives.push_back(Drive('D', "d", win::DRIVE_CDROM, false, "DISC"));
    config.WorkingFolder = "C:\\";
    win::ConfigurePlatform(config);
  }
  // Frees the form, and with it the controls it owns, before the base class is torn down.
  ~FileControls() override { Form.reset(); }
  // Hides the base function of the same name, so the call inside must be qualified: an unqualified
  // Drive would find only this version, which takes five arguments.
  win::TDriveEntry Drive(char letter, const char* folder, win::UINT type, bool medium, const char* label) {
    win::TDriveEntry e = TTempMachine::Drive(letter, folder, type);
    e.MediumPresent = medium;
    e.VolumeLabel = label;
    return e;
  }
  // The form is both owner and parent of the new control. The tests get a plain pointer that they
  // must not delete.
  template <class T>
  T* Make() {
    auto* c = new T(Form.get());
    c->SetParent(Form.get());
    return c;
  }

  // Initialised before the constructor body runs, so the form exists before the platform is
  // configured, while the controls are made only afterwards, in the tests.
  std::unique_ptr<vcl::TForm> Form = std::make_unique<vcl::TForm>(nullptr);
};

TEST_F(FileControls, TheDriveComboListsTheDrivesInLetterOrderWithTheirCaptions) {
  auto* drives = Make<vcl::TDriveComboBox>();
  // The label is shown in the case of the letter, so "System" becomes "[system]" here and
  // "[SYSTEM]" after the switch to upper case.
  EXPECT_EQ(drives->Items()->ToVector(), (std::vector<std::string>{"c: [system]", "d: []", "e:"}));
  drives->SetTextCase(vcl::tcUpperCase);
  EXPECT_EQ(drives->Items()->ToVector(), (std::vector<std::string>{"C: [SYSTEM]", "D: []", "E:"}));
  EXPECT_EQ(drives->Drive(), 'C');
  EXPECT_EQ(drives->ItemIndex(), 0);
}

TEST_F(FileControls, TheDriveComboMovesItsFolderListAndReportsANewDrive) {
  auto* drives = Make<vcl::TDriveComboBox>();
  auto* folders = Make<vcl::TDirectoryListBox>();
  drives->SetDirList(folders);
  int changes = 0;
  drives->OnChange = [&](vcl::TObject*) { ++changes; };
  // A lower-case letter is accepted and reported as 'E'. The rows are C, D, E, so the selection
  // moves to row 2, and the folder list and the working folder move too.
  drives->SetDrive('e');
  EXPECT_EQ(drives->Drive(), 'E');
  EXPECT_EQ(drives->ItemIndex(), 2);
  EXPECT_EQ(folders->Directory(), "E:\\");
  EXPECT_EQ(win::GetCurrentDir(), "E:\\");
  drives->SetDrive('E');
  drives->SetDrive('\\');
  EXPECT_EQ(changes, 1) << "the same drive, or a character that is no drive letter, changes nothing";
  // The link made by SetDirList works in both directions: a move of the folder list to another
  // drive counts as a change of the combo.
  folders->SetDirectory("C:\\a");
  EXPECT_EQ(drives->Drive(), 'C') << "the folder list takes its drive combo along";
  EXPECT_EQ(drives->ItemIndex(), 0);
  EXPECT_EQ(changes, 2);
  drives->SetDrive('E');
  // Removing the row of D: shifts E: from row 2 to row 1, and the selection must stay on E:.
  drives->Items()->Delete(1);
  EXPECT_EQ(drives->ItemIndex(), 1) << "rows can be deleted";
}

// The removable-only rule deletes rows, and the destination browser still
// sets a drive combo to a saved folder on one of those drives.
TEST_F(FileControls, ADriveWhoseRowWasDeletedIsStillTakenWithItsFolderListAndChangeEvent) {
  // One combo stands alone and the other drives a folder list, so the missing row is tried with
  // and without the link.
  auto* visible = Make<vcl::TDriveComboBox>();
  auto* hidden = Make<vcl::TDriveComboBox>();
  auto* folders = Make<vcl::TDirectoryListBox>();
  hidden->SetDirList(folders);
  std::vector<std::string> events;
  visible->OnChange = [&](vcl::TObject*) { events.push_back(std::string("visible ") + visible->Drive()); };
  // Records the folder as well, which proves that the folder list has already moved when OnChange
  // runs.
  hidden->OnChange = [&](vcl::TObject*) { events.push_back(std::string("hidden ") + hidden->Drive() + " " + folders->Directory()); };
  hidden->SetDrive('E');
  visible->SetDrive('E');
  events.clear();
  for (auto* combo : {visible, hidden}) combo->Items()->Delete(0);  // C: goes, E: is row 1 now
  ASSERT_EQ(hidden->ItemIndex(), 1);

  // From here on Drive() and ItemIndex() disagree: the drive is C while the selected row is still
  // that of E:. Code that needs the current drive must ask Drive().
  visible->SetDrive('c');
  hidden->SetDrive('c');
  EXPECT_EQ(visible->Drive(), 'C');
  EXPECT_EQ(hidden->Drive(), 'C');
  EXPECT_EQ(hidden->ItemIndex(), 1) << "without a row for the drive the selection stays";
  EXPECT_EQ(folders->Directory(), "C:\\") << "the linked folder list follows";
  EXPECT_EQ(events, (std::vector<std::string>{"visible C", "hidden C C:\\"}));

  // The selected row is still that of E:, so the test for "no change" has to compare drive letters
  // and not rows.
  events.clear();
  visible->SetDrive('C');
  hidden->SetDrive('C');
  EXPECT_TRUE(events.empty()) << "the drive was selected already";

  // Row 1 is selected already, yet the drive changes from C to E and the event must fire.
  hidden->SetDrive('E');
  folders->SetDirectory("C:\\a");
  EXPECT_EQ(hidden->Drive(), 'C') << "the folder list takes its combo along to a drive without a row";
  EXPECT_EQ(hidden->ItemIndex(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"hidden E E:\\", "hidden C C:\\a"}));
}

TEST_F(FileControls, TheFolderListShowsRootPathAndSubFoldersAndMovesTheWorkingFolder) {
  auto* folders = Make<vcl::TDirectoryListBox>();
  auto* files = Make<vcl::TFileListBox>();
  folders->SetFileList(files);
  std::vector<std::string> changes;
  folders->OnChange = [&](vcl::TObject*) { changes.push_back(folders->Directory()); };
  folders->SetDirectory("C:\\a\\b");
  // The rows are the root, one row for each folder on the path, then the sub-folders. These are
  // sorted without regard to case, since by character code "Zeta" would come before "alpha". Row 2
  // is the current folder.
  EXPECT_EQ(folders->Items()->ToVector(), (std::vector<std::string>{"C:\\", "a", "b", "alpha", "Zeta"}));
  EXPECT_EQ(folders->ItemIndex(), 2);
  // Rows up to the current folder give the path down to that row, and the later rows are appended
  // to the current folder.
  EXPECT_EQ(folders->GetItemPath(0), "C:\\");
  EXPECT_EQ(folders->GetItemPath(3), "C:\\a\\b\\alpha");
  EXPECT_EQ(win::GetCurrentDir(), "C:\\a\\b");
  EXPECT_EQ(files->Directory(), "C:\\a\\b");
  EXPECT_EQ(files->Items()->ToVector(), (std::vector<std::string>{"beta.txt"}));
  folders->SetDirectory("..");
  EXPECT_EQ(folders->Directory(), "C:\\a") << "a relative folder counts from the working folder";
  folders->SetDirectory("C:\\\\a\\\\b\\");
  EXPECT_EQ(folders->Directory(), "C:\\a\\b") << "doubled and trailing separators count once";
  // A refused folder must leave both the list and the working folder where they were.
  EXPECT_THROW(folders->SetDirectory("C:\\a\\missing"), rtl::EOSError);
  EXPECT_EQ(folders->Directory(), "C:\\a\\b");
  EXPECT_EQ(win::GetCurrentDir(), "C:\\a\\b");
  EXPECT_THROW(folders->SetDrive('D'), rtl::EOSError) << "no medium";
  folders->Update();
  // The entries come from the moves to b, to a and back to b, then from Update. The two calls that
  // threw add none.
  EXPECT_EQ(changes, (std::vector<std::string>{"C:\\a\\b", "C:\\a", "C:\\a\\b", "C:\\a\\b"}))
      << "every new folder and every rebuild reports a change";
  folders->Items()->Clear();
  EXPECT_EQ(folders->ItemIndex(), -1);
  EXPECT_EQ(folders->Directory(), "C:\\a\\b") << "emptied rows keep the folder";
  folders->SetDirectory("C:\\a\\b");
  EXPECT_EQ(folders->Items()->Count(), 5) << "setting the folder again brings the rows back";
}

TEST_F(FileControls, TheUsersChoiceOfADriveAndDoubleClickOfAFolder) {
  auto* drives = Make<vcl::TDriveComboBox>();
  auto* folders = Make<vcl::TDirectoryListBox>();
  drives->SetDirList(folders);
  std::vector<std::string> events;
  drives->OnClick = [&](vcl::TObject*) { events.push_back("click"); };
  drives->OnChange = [&](vcl::TObject*) { events.push_back("change " + folders->Directory()); };
  drives->UserChoose(2);
  // OnClick comes before OnChange, and by the time of OnChange the folder list is already on the
  // new drive.
  EXPECT_EQ(events, (std::vector<std::string>{"click", "change E:\\"}));
  EXPECT_THROW(drives->UserChoose(1), rtl::EOSError) << "a drive without a medium: the folder list refuses it";
  EXPECT_EQ(folders->Directory(), "E:\\");
  folders->SetDirectory("C:\\a\\b");
  folders->UserClickItem(3);
  EXPECT_EQ(folders->Directory(), "C:\\a\\b") << "a single click only selects";
  EXPECT_EQ(folders->ItemIndex(), 3);
  // Row 3 is alpha, which has no sub-folders, so the new list ends with the folder itself.
  folders->UserDblClickItem(3);
  EXPECT_EQ(folders->Directory(), "C:\\a\\b\\alpha");
  EXPECT_EQ(folders->Items()->ToVector(), (std::vector<std::string>{"C:\\", "a", "b", "alpha"}));
}

TEST_F(FileControls, TheFileListMatchesItsMaskWithoutLetterCase) {
  auto* files = Make<vcl::TFileListBox>();
  std::vector<std::string> events;
  files->OnChange = [&](vcl::TObject*) { events.push_back("change"); };
  files->OnClick = [&](vcl::TObject*) { events.push_back("click"); };
  files->SetDirectory("C:\\a");
  // A semicolon separates masks, and the matches are sorted as one list: note.txt comes last
  // although its mask stands first. "IMG?.jpg" takes one character for the question mark and so
  // leaves out Pic.Jpg.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"*.JPG", {"IMG1.JPG", "img2.jpg", "Pic.Jpg"}},
      {"*.txt;IMG?.jpg", {"IMG1.JPG", "img2.jpg", "note.txt"}},
      {"*.*", {"IMG1.JPG", "img2.jpg", "note.txt", "Pic.Jpg"}},
      {"*.bmp", {}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].first);
    // Drops what the previous step reported, so that exactly one change is counted for each mask.
    events.clear();
    files->SetMask(cases[i].first);
    EXPECT_EQ(files->Items()->ToVector(), cases[i].second);
    EXPECT_EQ(events, (std::vector<std::string>{"change"})) << "a new mask reads the folder again";
  }
  // The last case left the list empty, and the click below needs a row 2.
  files->SetMask("*.JPG");
  events.clear();
  files->UserClickItem(2);
  EXPECT_EQ(files->FileName(), "C:\\a\\Pic.Jpg");
  EXPECT_EQ(events, (std::vector<std::string>{"click", "change"}));
  files->Update();
  EXPECT_EQ(files->FileName(), "") << "a re-read selects nothing";
}

TEST_F(FileControls, TheFilterComboGivesItsMaskToTheFileList) {
  auto* files = Make<vcl::TFileListBox>();
  auto* filter = Make<vcl::TFilterComboBox>();
  files->SetDirectory("C:\\a");
  files->SetMask("*.JPG");
  // The filter is a row of pairs, caption then mask, divided by bars. Only the captions become
  // rows.
  filter->SetFilter("Jpeg Image files (*.JPG)|*.JPG|All files (*.*)|*.*");
  filter->SetFileList(files);
  EXPECT_EQ(filter->Items()->ToVector(), (std::vector<std::string>{"Jpeg Image files (*.JPG)", "All files (*.*)"}));
  EXPECT_EQ(filter->Mask(), "*.JPG");
  std::string seen;
  filter->OnChange = [&](vcl::TObject*) { seen = files->Mask() + " " + std::to_string(files->Items()->Count()); };
  // Row 1 stands for "*.*", which matches all four files of C:\a.
  filter->UserChoose(1);
  EXPECT_EQ(seen, "*.* 4") << "OnChange runs after the file list took the mask";
}

}  // namespace
