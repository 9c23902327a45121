// The JPEG destination dialog's new-folder command and its in-place editor:
// where the folder is made and the editor placed (also in a scrolled list),
// the name applied on Enter or when the editor is left, the focus kept until
// something is typed, a write-protected medium, and names that the system
// refuses. The folders are checked on the machine's disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Drives.h"
#include "platform/win/Paths.h"
#include "tests/jpegdialog/Fixture.h"

namespace quillon::test {
namespace {

const std::string kNew = "新しいフォルダ";

// The folder list as its rows read (UTF-8), with its folder.
struct TList {
  std::string Folder;
  std::vector<std::string> Rows;
  bool operator==(const TList&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TList& l) {
  out << l.Folder << " [";
  for (const auto& r : l.Rows) out << r << "|";
  return out << "]";
}

TList ReadList(vcl::TCustomForm& form) {
  auto& d = dynamic_cast<TJpegSetForm&>(form);
  TList l{win::Utf8FromAnsi(d.Directorydlb->Directory()), {}};
  for (const auto& r : d.Directorydlb->Items()->ToVector()) l.Rows.push_back(win::Utf8FromAnsi(r));
  return l;
}

// The editor's place and state.
struct TEditor {
  bool Open = false;  // shown, focused, and OK and Cancel disabled
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Text;
  bool operator==(const TEditor&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TEditor& e) {
  return out << (e.Open ? "open" : "closed") << " at " << e.Left << "," << e.Top << " " << e.Width << "x" << e.Height
             << " \"" << e.Text << "\"";
}

TEditor ReadEditor(vcl::TCustomForm& form) {
  auto& d = dynamic_cast<TJpegSetForm&>(form);
  const bool shown = d.Edit1->Visible();
  const bool focused = d.ActiveControl() == d.Edit1;
  const bool buttonsOff = !d.OKbtn->EnabledInChain() && !d.BitBtnCancel->EnabledInChain();
  // Open or closed, never half of it.
  EXPECT_EQ(shown, focused) << "the editor shown and focused together";
  EXPECT_EQ(shown, buttonsOff) << "OK and Cancel disabled exactly while the editor is open";
  return {shown, d.Edit1->Left(), d.Edit1->Top(), d.Edit1->Width(), d.Edit1->Height(),
          win::Utf8FromAnsi(d.Edit1->Text())};
}

// The editor after a completed naming.
const TEditor kClosed{false, 30, 46, 100, 18, kNew};

// The folder list is 140 wide at the page's left edge, 28 from its top, with
// rows of 16; the editor keeps its height of 20.
TEditor OpenOver(int VisibleRow, int Depth) {
  const int left = 20 + 4 * Depth;
  return {true, left, 28 + 16 * VisibleRow, 140 - left, 20, kNew};
}

class NewFolderTest : public JpegDialogTest {
 public:
  // The dialog opened at the saved folder Folder (E:\a unless given).
  void OpenAt(const std::string& Folder = "E:\\a") {
    FMachine.WriteIni(IniText({.DriveName = win::AnsiFromUtf8(Folder)}));
  }
  // The next case of a table starts on a fresh drive E, at its root.
  void NextCase() {
    std::filesystem::remove_all(FMachine.Linux("e/a"));
    std::filesystem::remove_all(FMachine.Linux("e/" + kNew));
    win::SetCurrentDir("E:\\");
    win::SetCurrentDir("C:\\Host\\Bin");
  }
};

TEST_F(NewFolderTest, TheCommandMakesTheFolderEntersItAndOpensTheEditorOverItsRow) {
  const struct {
    const char* Name;
    std::string Saved;
    std::vector<std::string> Present;  // folders made before (below e/)
    std::function<void(ui::TScript&)> Command;
    TList Entered;
    TEditor Editor;
  } cases[] = {
      {"in E:\\a from the Edit menu", "E:\\a", {"a"}, [](ui::TScript& s) { s.Menu("miEditDirCreate"); },
       {"E:\\a\\" + kNew, {"E:\\", "a", kNew}}, OpenOver(2, 2)},
      {"at the root from the pop-up menu", "E:\\", {}, [](ui::TScript& s) { s.Popup("Directorydlb", "PopupDirlbNew"); },
       {"E:\\" + kNew, {"E:\\", kNew}}, OpenOver(1, 1)},
      {"by Ctrl+N in the folder list", "E:\\a", {"a"},
       [](ui::TScript& s) { s.Click("Directorydlb").ShortCut("Ctrl+N"); },
       {"E:\\a\\" + kNew, {"E:\\", "a", kNew}}, OpenOver(2, 2)},
      // Entered and named like a new one; the editor lies over its row,
      // which its own sub-folder does not make the last.
      {"a folder of that name present", "E:\\a", {"a/" + kNew + "/x"},
       [](ui::TScript& s) { s.Menu("miEditDirCreate"); },
       {"E:\\a\\" + kNew, {"E:\\", "a", kNew, "x"}}, OpenOver(2, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const auto& f : c.Present) FMachine.MakeDir("e/" + f);
    OpenAt(c.Saved);
    ui::TScript& s = User();
    c.Command(s);
    s.Do(
         [&c](vcl::TCustomForm& f) {
           EXPECT_EQ(ReadList(f), c.Entered);
           EXPECT_EQ(Text(f, "JPEGedt"), c.Entered.Folder);
           EXPECT_EQ(ReadEditor(f), c.Editor);
         },
         "the editor open")
        .Key("Edit1", '\r')
        .Click("BitBtnCancel");
    EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
    std::string made = c.Entered.Folder.substr(3);
    std::replace(made.begin(), made.end(), '\\', '/');
    EXPECT_TRUE(FMachine.Exists("e/" + made));
    NextCase();
  }
}

TEST_F(NewFolderTest, TheTypedNameIsAppliedOnEnterOrWhenTheEditorIsLeft) {
  const struct {
    const char* Name;
    std::function<void(ui::TScript&)> Naming;
    std::string Result;  // the folder's name afterwards
  } cases[] = {
      {"Data and Enter", [](ui::TScript& s) { s.Type("Edit1", "Data").Key("Edit1", '\r'); }, "Data"},
      {"Data and a click elsewhere", [](ui::TScript& s) { s.Type("Edit1", "Data").Click("Fileedt"); }, "Data"},
      {"Enter without typing", [](ui::TScript& s) { s.Key("Edit1", '\r'); }, kNew},
      {"a Japanese name", [](ui::TScript& s) { s.Type("Edit1", "検査画像").Key("Edit1", '\r'); }, "検査画像"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FMachine.MakeDir("e/a");
    OpenAt();
    ui::TScript& s = User().Menu("miEditDirCreate");
    c.Naming(s);
    s.Do(
         [&c](vcl::TCustomForm& f) {
           const TList entered{"E:\\a\\" + c.Result, {"E:\\", "a", c.Result}};
           EXPECT_EQ(ReadList(f), entered);
           EXPECT_EQ(Text(f, "JPEGedt"), entered.Folder);
           EXPECT_EQ(ReadEditor(f), kClosed);
           EXPECT_EQ(NewFolderEditState, 0);
         },
         "named")
        .Click("BitBtnCancel");
    EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
    EXPECT_TRUE(FMachine.Exists("e/a/" + c.Result));
    EXPECT_EQ(FMachine.Exists("e/a/" + kNew), c.Result == kNew);
    NextCase();
  }
}

TEST_F(NewFolderTest, TheEditorCannotBeLeftBeforeAKeyIsTyped) {
  FMachine.MakeDir("e/a");
  OpenAt();
  User()
      .Menu("miEditDirCreate")
      .Click("Fileedt")
      .Do(
          [](vcl::TCustomForm& f) {
            EXPECT_EQ(ReadEditor(f), OpenOver(2, 2)) << "the focus is back in the editor";
            EXPECT_EQ(ReadList(f).Folder, "E:\\a\\" + kNew);
          },
          "left before typing")
      .Type("Edit1", "Data")
      .Click("Fileedt")
      .Do([](vcl::TCustomForm& f) { EXPECT_EQ(ReadList(f).Folder, "E:\\a\\Data"); }, "left after typing")
      .Click("BitBtnCancel");
  EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
}

TEST_F(NewFolderTest, OnAWriteProtectedMediumTheFailureIsShownAndTheEditorStaysClosed) {
  FMachine.MakeDir("e/a");
  win::TDriveEntry e = FMachine.Drive('E', "e", win::DRIVE_REMOVABLE);
  e.ReadOnly = true;
  win::MapDrive(e);
  OpenAt();
  ExpectPlain("新規フォルダ作成失敗", "JPEG Compress Infomation");
  User()
      .Menu("miEditDirCreate")
      .Do(
          [](vcl::TCustomForm& f) {
            EXPECT_EQ(ReadList(f), (TList{"E:\\a", {"E:\\", "a"}}));
            EXPECT_EQ(ReadEditor(f), (TEditor{false, 0, 24, 85, 20, kNew}));
          },
          "nothing made")
      .Click("BitBtnCancel");
  EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
  EXPECT_FALSE(FMachine.Exists("e/a/" + kNew));
}

TEST_F(NewFolderTest, ARefusedNameIsReportedAndTheFolderKeepsItsName) {
  const struct {
    const char* Name;
    std::string Typed;  // empty: the text deleted
    bool ByEnter;       // else by leaving the editor
  } cases[] = {
      {"a folder of that name, Enter", "b", true},   {"a folder of that name, leaving", "b", false},
      {"a file of that name", "c.txt", true},        {"an empty name, Enter", "", true},
      {"an empty name, leaving", "", false},         {"a wildcard", "a*b", true},
      {"a question mark, leaving", "a?", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FMachine.MakeDir("e/a/b");
    FMachine.Write("e/a/c.txt", "text");
    OpenAt();
    ui::TScript& s = User().Menu("miEditDirCreate");
    if (c.Typed.empty())
      s.Key("Edit1", '\b');
    else
      s.Type("Edit1", c.Typed);
    s.Expect({.Text = "名前変更失敗", .Caption = "JPEG Compress Infomation", .Icon = "none", .Buttons = "OK"});
    if (c.ByEnter)
      s.Key("Edit1", '\r');
    else
      s.Click("Fileedt");
    s.Do(
         [&c](vcl::TCustomForm& f) {
           // In the parent folder, which shows the folder under its old name.
           EXPECT_EQ(ReadList(f), (TList{"E:\\a", {"E:\\", "a", "b", kNew}}));
           EXPECT_EQ(Text(f, "JPEGedt"), "E:\\a");
           TEditor closed = kClosed;
           // After Enter the editor keeps what was typed until the next naming.
           if (c.ByEnter) closed.Text = c.Typed;
           EXPECT_EQ(ReadEditor(f), closed);
           EXPECT_EQ(NewFolderEditState, 0);
         },
         "refused")
        .Click("BitBtnCancel");
    EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
    EXPECT_TRUE(FMachine.Exists("e/a/" + kNew));
    EXPECT_FALSE(FMachine.Exists("e/a/b/" + kNew));
    EXPECT_EQ(FMachine.Read("e/a/c.txt"), "text");
    NextCase();
  }
}

TEST_F(NewFolderTest, InAScrolledListTheEditorLiesOverTheNewRow) {
  // Eleven levels below the root: with the new folder the list has more rows
  // than it shows, and it is scrolled to the new folder's row, the last.
  const std::string deep = "a/b/c/d/e/f/g/h/i/j/k";
  FMachine.MakeDir("e/" + deep);
  OpenAt("E:\\a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k");
  User()
      .Menu("miEditDirCreate")
      .Do(
          [](vcl::TCustomForm& f) {
            auto* list = Get<vcl::TDirectoryListBox>(f, "Directorydlb");
            ASSERT_EQ(list->Count(), 13);
            ASSERT_GT(list->TopIndex(), 0) << "the list is scrolled";
            EXPECT_EQ(list->ItemIndex(), 12);
            EXPECT_EQ(ReadEditor(f), OpenOver(list->VisibleRows() - 1, 12));
          },
          "the editor over the last visible row")
      .Type("Edit1", "Data")
      .Key("Edit1", '\r')
      .Do([](vcl::TCustomForm& f) { EXPECT_EQ(ReadList(f).Rows.back(), "Data"); }, "named")
      .Click("BitBtnCancel");
  EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
  EXPECT_TRUE(FMachine.Exists("e/" + deep + "/Data"));
}

}  // namespace
}  // namespace quillon::test
