// The JPEG destination dialog's delete commands over real folder trees on the
// removable drive E:: a selected file, an empty folder, a folder with all
// its contents after the question, the attributes that do not stop a
// deletion, the files that do, links and junctions whose targets stay whole,
// names that would leave the chosen folder, and a drive's root. A box that a
// case does not expect fails it, so "no message" is checked throughout.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "tests/jpegdialog/Fixture.h"

namespace quillon::test {
namespace {

// An entry of a tree below a case's folder, '/'-separated: a folder ends in
// '/'; a link names its target, relative to the same folder.
struct TEntry {
  std::string Path;
  win::DWORD Attributes = 0;  // set through the system after the tree is made
  std::string LinkTo = {};
};

// A Linux name whose "¥" the code page gives as "\": listed, it names a
// path outside its folder.
const std::string kYen = "\xC2\xA5";

std::string WindowsPath(const std::string& Base, const std::string& Rel) {
  std::string p = "E:\\" + Base + (Rel.empty() ? "" : "\\" + Rel);
  while (!p.empty() && p.back() == '/') p.pop_back();
  std::replace(p.begin(), p.end(), '/', '\\');
  return win::AnsiFromUtf8(p);
}

void MakeTree(const TTempMachine& Machine, const std::string& Base, const std::vector<TEntry>& Tree) {
  Machine.MakeDir("e/" + Base);
  for (const TEntry& e : Tree) {
    const std::string rel = "e/" + Base + "/" + e.Path;
    if (!e.LinkTo.empty()) {
      std::filesystem::create_directories(std::filesystem::path(Machine.Linux(rel)).parent_path());
      ASSERT_EQ(symlink(Machine.Linux("e/" + Base + "/" + e.LinkTo).c_str(), Machine.Linux(rel).c_str()), 0);
    } else if (e.Path.back() == '/') {
      Machine.MakeDir(rel);
    } else {
      Machine.Write(rel, "data");
    }
  }
  for (const TEntry& e : Tree) {
    if (e.Attributes != 0) {
      ASSERT_TRUE(win::SetFileAttributesA(WindowsPath(Base, e.Path).c_str(), e.Attributes)) << e.Path;
    }
  }
}

// What is below a case's folder (the whole drive for an empty one): folders end in '/', links in '@' (never
// followed), sorted.
std::vector<std::string> TreeOf(const TTempMachine& Machine, const std::string& Base) {
  namespace fs = std::filesystem;
  const std::string root = Machine.Linux(Base.empty() ? "e" : "e/" + Base);
  std::vector<std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    std::string rel = it->path().string().substr(root.size() + 1);
    const fs::file_status st = it->symlink_status();
    if (fs::is_symlink(st)) rel += "@";
    else if (fs::is_directory(st)) rel += "/";
    out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string Question(const std::string& Folder) {
  return Folder + "は空ではありません。\nすべてのファイルを削除してもよろしいですか？";
}

TEST_F(JpegDialogTest, AFolderIsRemovedAtOnceWhenEmptyAndWithEverythingInItAfterYes) {
  const win::DWORD ro = win::FILE_ATTRIBUTE_READONLY, hidden = win::FILE_ATTRIBUTE_HIDDEN;
  const struct {
    const char* Name;
    std::vector<TEntry> Tree;
    std::string Select;     // the folder list's row chosen below the case's folder
    bool ByEditMenu;        // "ﾌｫﾙﾀﾞ削除" of the Edit menu, else the pop-up "削除"
    int Answer;             // to the question; 0: no question
    bool GoneFirst;         // the folder vanishes after it was chosen
    std::vector<std::string> Left;
    std::string Folder;     // the folder list's folder afterwards, below the case's folder
  } cases[] = {
      {"an empty folder", {{"Old/"}, {"Keep/"}}, "Old", false, 0, false, {"Keep/"}, ""},
      {"a folder with files, No", {{"Old/a.jpg"}, {"Old/Sub/b.txt"}}, "Old", true, win::IDNO, false,
       {"Old/", "Old/Sub/", "Old/Sub/b.txt", "Old/a.jpg"}, "Old"},
      {"a folder with files, Yes", {{"Old/a.jpg"}, {"Old/Sub/b.txt"}, {"Old/Sub/Deeper/c.jpg"}, {"Keep/k.jpg"}}, "Old",
       false, win::IDYES, false, {"Keep/", "Keep/k.jpg"}, ""},
      {"read-only, hidden and archive folders and files",
       {{"Old/RO/", ro},
        {"Old/RO/x.jpg"},
        {"Old/RO/Both/", ro | hidden},
        {"Old/RO/Both/y.txt", hidden | win::FILE_ATTRIBUTE_SYSTEM},
        {"Old/Hid/", hidden},
        {"Old/Arc/", win::FILE_ATTRIBUTE_ARCHIVE},
        {"Old/Arc/z.jpg", win::FILE_ATTRIBUTE_ARCHIVE}},
       "Old", true, win::IDYES, false, {}, ""},
      {"a read-only file two levels down",
       {{"Old/A/B/locked.jpg", ro}, {"Old/A/B/free.jpg"}, {"Old/A/side.txt"}, {"Old/C/d.jpg"}, {"Old/e.jpg"}}, "Old",
       false, win::IDYES, false, {"Old/", "Old/A/", "Old/A/B/", "Old/A/B/locked.jpg"}, ""},
      {"a junction to a folder outside, and a link to a file outside",
       {{"Outside/keep.jpg"},
        {"Outside/Inner/k.txt"},
        {"Old/Link", 0, "Outside"},
        {"Old/FileLink", 0, "Outside/keep.jpg"},
        {"Old/f.jpg"}},
       "Old", false, win::IDYES, false,
       {"Old/", "Old/Link@", "Outside/", "Outside/Inner/", "Outside/Inner/k.txt", "Outside/keep.jpg"}, ""},
      {"names that would leave the folder",
       {{"Victim.jpg"}, {"Keep/k.jpg"}, {"Old/" + kYen + ".." + kYen + "Victim.jpg"},
        {"Old/" + kYen + ".." + kYen + "Keep/"}, {"Old/g.jpg"}},
       "Old", false, win::IDYES, false,
       {"Keep/", "Keep/k.jpg", "Old/", "Old/" + kYen + ".." + kYen + "Keep/", "Old/" + kYen + ".." + kYen + "Victim.jpg",
        "Victim.jpg"},
       ""},
      {"a link chosen as the folder", {{"Outside/keep.jpg"}, {"Link", 0, "Outside"}}, "Link", false, 0, false,
       {"Outside/", "Outside/keep.jpg"}, ""},
      {"a folder gone before the command", {{"Old/x.jpg"}}, "Old", true, 0, true, {}, ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case in a folder of its own: the system's attributes of a path
    // outlive its removal behind the system's back.
    const std::string base = "Case" + std::to_string(++n);
    MakeTree(FMachine, base, c.Tree);
    FMachine.WriteIni(IniText({.DriveName = WindowsPath(base, "")}));
    const std::string chosen = WindowsPath(base, c.Select);
    if (c.Answer != 0)
      FUi->ExpectBox({.Text = Question(chosen), .Caption = "警告", .Icon = "warning", .Buttons = "YesNo",
                      .Kind = "MessageBoxA", .Answer = c.Answer});
    ui::TScript& user = User();
    user.ClickItem("Directorydlb", c.Select);
    if (c.GoneFirst)
      user.Do([&](vcl::TCustomForm&) { std::filesystem::remove_all(FMachine.Linux("e/" + base + "/" + c.Select)); },
              "the folder vanishes");
    if (c.ByEditMenu) user.Menu("miEditDirDelete");
    else user.Popup("Directorydlb", "PopupDirlbDelete");
    const std::string folder = WindowsPath(base, c.Folder);
    user.Do(
            [&](vcl::TCustomForm& form) {
              auto& d = dynamic_cast<TJpegSetForm&>(form);
              EXPECT_EQ(d.Directorydlb->Directory(), folder);
              EXPECT_EQ(d.JPEGedt->Text(), folder);
              // The rows show what is left.
              const auto rows = d.Directorydlb->Items()->ToVector();
              const bool selectedLeft = std::find(rows.begin(), rows.end(), c.Select) != rows.end();
              EXPECT_EQ(selectedLeft, FMachine.Exists("e/" + base + "/" + c.Select));
            },
            "the folder list afterwards")
        .Esc();
    EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
    EXPECT_EQ(TreeOf(FMachine, base), c.Left);
  }
}

TEST_F(JpegDialogTest, TheRootALinkAndARowThatNamesAnotherFolderAreNeverDeleted) {
  // E:\Photos holds a sub-folder whose listed name is "\..\Keep": joined to
  // its folder it names E:\Keep. E:\ToKeep is a link to E:\Keep.
  MakeTree(FMachine, "Keep", {{"k.jpg"}});
  FMachine.MakeDir("e/Photos/" + kYen + ".." + kYen + "Keep");
  ASSERT_EQ(symlink(FMachine.Linux("e/Keep").c_str(), FMachine.Linux("e/ToKeep").c_str()), 0);
  const auto before = TreeOf(FMachine, "");
  FMachine.WriteIni(IniText({.DriveName = "E:\\Photos"}));
  User()
      .Do(
          [](vcl::TCustomForm& form) {
            auto& d = dynamic_cast<TJpegSetForm&>(form);
            // That row selected without being opened (from the keyboard).
            const auto rows = d.Directorydlb->Items()->ToVector();
            const auto it = std::find(rows.begin(), rows.end(), "\\..\\Keep");
            ASSERT_NE(it, rows.end());
            d.Directorydlb->SetItemIndex(static_cast<int>(it - rows.begin()));
            d.PopupDirlbDeleteClick(nullptr);
            EXPECT_EQ(d.Directorydlb->Directory(), "E:\\Photos");
            // No row, and row 0.
            d.Directorydlb->SetItemIndex(-1);
            d.PopupDirlbDeleteClick(nullptr);
            d.Directorydlb->SetDirectory("E:\\");
            ASSERT_EQ(d.Directorydlb->ItemIndex(), 0);
            d.PopupDirlbDeleteClick(nullptr);
            EXPECT_EQ(d.Directorydlb->Directory(), "E:\\");
            // The tree deletion on paths that are a drive's root.
            for (const char* root : {"E:", "E:\\", "E:\\Photos\\..", "", "\\\\server\\share"}) d.DeleteFolderTree(root);
            // A link is never entered, also when it is the folder itself.
            d.DeleteFolderTree("E:\\ToKeep");
          },
          "the commands at the root and on a link")
      .Esc();
  EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
  EXPECT_EQ(TreeOf(FMachine, ""), before);
}

TEST_F(JpegDialogTest, ADeletedFileLeavesTheListAndTheNameEditReturnsToThePreview) {
  SetPartTexts("P123", "S45", "0002", "0017");
  const std::string preview = "P123-S45-0002-0017-1.Jpg";
  // "\..\b.jpg" in E:\Photos names E:\b.jpg.
  const std::string escaping = kYen + ".." + kYen + "b.jpg";
  FMachine.Write("e/Photos/" + escaping, "jpeg");
  FMachine.Write("e/b.jpg", "victim");
  const struct {
    const char* Name;
    std::string Row;
    bool ReadOnly;
    bool ByEditMenu;
    std::vector<std::string> Files;  // the file list afterwards
  } cases[] = {
      {"a selected file", "IMG0001.JPG", false, false, {"b.jpg", "\\..\\b.jpg"}},
      {"a read-only file stays", "IMG0001.JPG", true, true, {"b.jpg", "IMG0001.JPG", "\\..\\b.jpg"}},
      {"a name that would leave the folder", "\\..\\b.jpg", false, false, {"b.jpg", "IMG0001.JPG", "\\..\\b.jpg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FMachine.Write("e/Photos/IMG0001.JPG", "jpeg");
    if (c.ReadOnly) {
      ASSERT_TRUE(win::SetFileAttributesA("E:\\Photos\\IMG0001.JPG", win::FILE_ATTRIBUTE_READONLY));
    }
    FMachine.WriteIni(IniText({.DriveName = "E:\\Photos"}));
    ui::TScript& user = User();
    user.ClickItem("JPEGflb", c.Row)
        .Do(
            [&preview](vcl::TCustomForm& form) {
              auto& d = dynamic_cast<TJpegSetForm&>(form);
              ASSERT_TRUE(d.UseTypedName());
              ASSERT_NE(d.Fileedt->Text(), preview);
              // The folder edit is handed back to the folder after the deletion.
              d.JPEGedt->SetText("elsewhere");
            },
            "a picked name");
    if (c.ByEditMenu) user.Menu("miEditFileDelete");
    else user.Popup("JPEGflb", "PopupFilelbDelete");
    user.Do(
            [&](vcl::TCustomForm& form) {
              auto& d = dynamic_cast<TJpegSetForm&>(form);
              EXPECT_EQ(d.JPEGflb->Items()->ToVector(), c.Files);
              EXPECT_EQ(d.JPEGedt->Text(), "E:\\Photos");
              EXPECT_EQ(d.Fileedt->Text(), preview);
              EXPECT_FALSE(d.UseTypedName());
              EXPECT_EQ(FileDeletePending, 0);
            },
            "after the deletion")
        // The flag is down: a click takes the file's name again.
        .ClickItem("JPEGflb", "b.jpg")
        .Do([](vcl::TCustomForm& form) { EXPECT_EQ(Text(form, "Fileedt"), "b.jpg"); }, "another file")
        .Esc();
    EXPECT_FALSE(Run(TDialogPath::ExportDialog));
    if (c.ReadOnly) {
      ASSERT_TRUE(win::SetFileAttributesA("E:\\Photos\\IMG0001.JPG", 0));
    }
  }
  EXPECT_EQ(FMachine.Read("e/b.jpg"), "victim");
  EXPECT_TRUE(FMachine.Exists("e/Photos/" + escaping));
}

}  // namespace
}  // namespace quillon::test
