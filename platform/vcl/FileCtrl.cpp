// File-system controls: drives, folders, files, filters.
#include "platform/vcl/FileCtrl.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/FormClasses.h"
#include "platform/win/CodePage.h"
#include "platform/win/Drives.h"
#include "platform/win/Errors.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

namespace vcl {

namespace {

// The caller reads the error code and passes it in, so building the message cannot disturb it.
[[noreturn]] void RaiseError(win::DWORD code) { throw rtl::EOSError(win::SysErrorMessage(code), code); }

// The absolute form of a folder path: separators single (a doubled one, as
// "E:\\new" from joining at a root, counts once), no trailing backslash
// except at a drive root. Raises for a path that cannot be made absolute.
std::string AbsoluteFolder(const std::string& path) {
  std::string full;
  if (!win::FullWindowsPath(path, full)) RaiseError(win::GetLastError());
  std::string out;
  for (std::size_t i = 0; i < full.size(); ++i) {
    const char c = full[i];
    if (c == '/' || c == '\\') {
      // A separator is dropped only after a real separator. IsDelimiterAt tells it from a
      // double-byte character whose second byte has the value of a backslash, as happens in
      // Japanese text.
      if (!out.empty() && out.back() == '\\' && win::IsDelimiterAt(out, out.size() - 1, '\\')) continue;
      out += '\\';
      continue;
    }
    out += c;
    // The second byte is copied along with its lead byte, so the loop never sees it as a separator
    // of its own.
    if (win::IsDBCSLeadByte(static_cast<win::BYTE>(c)) && i + 1 < full.size()) out += full[++i];
  }
  // Three characters is the length of a drive root such as "C:\", which needs its backslash: "C:"
  // alone means the current folder of that drive.
  if (out.size() > 3 && win::HasTrailingBackslash(out)) out.pop_back();
  return out;
}

// "C:\" and "a" give "C:\a"; "C:\a" and "b" give "C:\a\b".
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (win::HasTrailingBackslash(folder)) return folder + name;
  return folder + "\\" + name;
}

struct TFoundEntry {
  std::string Name;
  win::DWORD Attributes;
};

// Entries come in the order the system finds them, with "." and ".." and hidden ones included;
// callers filter and sort. A folder that cannot be searched gives an empty list, just like one
// without a match.
std::vector<TFoundEntry> ListFolder(const std::string& pattern) {
  std::vector<TFoundEntry> list;
  win::WIN32_FIND_DATAA data{};
  win::HANDLE h = win::FindFirstFileA(pattern.c_str(), &data);
  if (h == win::INVALID_HANDLE_VALUE) return list;
  do {
    list.push_back({data.cFileName, data.dwFileAttributes});
  } while (win::FindNextFileA(h, &data));
  win::FindClose(h);
  return list;
}

void SortNames(std::vector<std::string>& names) {
  // Names that compare equal keep the order in which they were found.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return rtl::CompareText(a, b) < 0; });
}

}  // namespace

// ---------------------------------------------------------------------------
// TDriveComboBox

TDriveComboBox::TDriveComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  SetStyle(csDropDownList);
  const std::string cwd = win::GetCurrentDir();
  // The drive must be known before BuildList, which selects the row by it. Without a working
  // folder it stays 'C'.
  if (!cwd.empty()) FDrive = win::AsciiUpper(cwd[0]);
  BuildList();
}


// Builds each caption from the drive table and then applies the case to the whole of it, label
// included: a fixed drive C labelled "Data" becomes "c: [data]". FDrive is not changed; its row is
// selected if there is one.
void TDriveComboBox::BuildList() {
  Items()->BeginUpdate();
  Items()->Clear();
  for (const auto& d : win::ListDrives()) {
    std::string caption(1, d.Letter);
    caption += ':';
    if (d.Type != win::DRIVE_REMOVABLE) {
      // Without a medium the label is left out, but the brackets remain.
      const std::string label = d.MediumPresent ? d.VolumeLabel : std::string();
      caption += " [" + label + "]";
    }
    Items()->Add(FTextCase == tcUpperCase ? rtl::AnsiUpperCase(caption) : rtl::AnsiLowerCase(caption));
  }
  Items()->EndUpdate();
  for (int i = 0; i < Items()->Count(); ++i)
    if (RowDrive(i) == FDrive) SetItemIndex(i);
}

// The letter is read from the caption instead of a table kept beside the rows, so it still fits
// after rows have been deleted.
char TDriveComboBox::RowDrive(int index) const {
  if (index < 0 || index >= Items()->Count()) return 0;
  const std::string& s = Items()->Strings(index);
  if (s.empty() || !win::IsAsciiLetter(s[0])) return 0;
  return win::AsciiUpper(s[0]);
}

void TDriveComboBox::SetTextCase(TTextCase c) {
  if (c == FTextCase) return;
  FTextCase = c;
  // BuildList clears the rows and selects by drive; putting the index back also restores the state
  // with no row selected.
  const int index = ItemIndex();
  BuildList();
  SetItemIndex(index);
}

// Keeps the link in both directions: this box moves the list, and the list moves this box through
// its FDriveCombo.
void TDriveComboBox::SetDirList(TDirectoryListBox* list) {
  if (list == FDirList) return;
  if (FDirList != nullptr) {
    FDirList->RemoveFreeNotification(this);
    // Another combo box may have linked itself to the old list since then; its link must not be
    // cut.
    if (FDirList->FDriveCombo == this) FDirList->FDriveCombo = nullptr;
  }
  FDirList = list;
  if (list != nullptr) {
    list->FreeNotification(this);
    list->FDriveCombo = this;
  }
}

void TDriveComboBox::Notification(TComponent* component, TOperation operation) {
  TCustomComboBox::Notification(component, operation);
  // The list is being destroyed, so the pointer is dropped before anything can use it.
  if (operation == opRemove && component == FDirList) FDirList = nullptr;
}

TDriveComboBox::~TDriveComboBox() {
  // Takes back the list's pointer to this box, which SetDirectory would otherwise still follow.
  if (FDirList != nullptr && FDirList->FDriveCombo == this) FDirList->FDriveCombo = nullptr;
}

void TDriveComboBox::SetDrive(char drive) {
  const char letter = win::AsciiUpper(drive);
  if (letter < 'A' || letter > 'Z') return;
  int row = -1;
  for (int i = 0; i < Items()->Count() && row < 0; ++i)
    if (RowDrive(i) == letter) row = i;
  // Nothing to do if the drive is current and its row is selected or deleted. If the row exists
  // but is not selected, the code goes on and selects it.
  if (letter == FDrive && (row < 0 || ItemIndex() == row)) return;
  // FDrive is set before the list moves. The list compares it with its own drive in SetDirectory
  // and, finding them equal, does not call back; this ends the round trip between the two
  // controls.
  FDrive = letter;
  if (row >= 0) SetItemIndex(row);
  // While the form loads, only the letter and the row are taken; the linked list does not move and
  // no event runs.
  if (Loading()) return;
  if (FDirList != nullptr) FDirList->SetDrive(letter);
  Change();
}

// The user's choice runs Click and Change even when the drive stays the same, unlike SetDrive. A
// row whose caption does not start with a letter leaves the drive alone.
void TDriveComboBox::UserChoose(int index) {
  if (index < 0 || index >= Items()->Count()) throw EListError::IndexOutOfBounds(index);
  SetItemIndex(index);
  Click();
  const char letter = RowDrive(index);
  if (letter != 0 && letter != FDrive) {
    FDrive = letter;
    if (FDirList != nullptr) FDirList->SetDrive(letter);
  }
  Change();
}

void TDriveComboBox::Loaded() { TCustomComboBox::Loaded(); }

// ---------------------------------------------------------------------------
// TDirectoryListBox

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  SetItemHeight(16);
  FDirectory = win::GetCurrentDir();
  if (FDirectory.size() > 3 && win::HasTrailingBackslash(FDirectory)) FDirectory.pop_back();
  BuildList();
}

TDirectoryListBox::~TDirectoryListBox() = default;

char TDirectoryListBox::Drive() const { return FDirectory.empty() ? 0 : win::AsciiUpper(FDirectory[0]); }

// Each row gets its full path in FRowPaths at the same index. For "C:\a\b" the rows are "C:\", "a"
// and "b", then the sub-folders of b; FPathRows is 3 and row 2 is selected.
void TDirectoryListBox::BuildList() {
  // The list is rebuilt whole: the row paths follow the rows.
  Items()->BeginUpdate();
  Items()->Clear();
  FRowPaths.clear();
  FPathRows = 0;
  // A folder without a drive letter gets no rows, and nothing is selected.
  if (FDirectory.size() >= 2 && FDirectory[1] == ':') {
    std::string root = FDirectory.substr(0, 2) + "\\";
    FRowPaths.push_back(root);
    Items()->Add(root);
    std::string path = root;
    // The walk starts behind "C:\", whose row has been added already.
    std::size_t i = 3;
    while (i < FDirectory.size()) {
      std::size_t j = i;
      while (j < FDirectory.size() && !win::IsDelimiterAt(FDirectory, j, '\\')) ++j;
      const std::string name = FDirectory.substr(i, j - i);
      if (!name.empty()) {
        path = JoinPath(path, name);
        FRowPaths.push_back(path);
        Items()->Add(name);
      }
      i = j + 1;
    }
    FPathRows = static_cast<int>(FRowPaths.size());
    std::vector<std::string> subs;
    for (const auto& e : ListFolder(JoinPath(FDirectory, "*.*"))) {
      if (!(e.Attributes & win::FILE_ATTRIBUTE_DIRECTORY)) continue;
      // Hidden and system folders are not listed, though they still appear as path rows when the
      // list is inside one.
      if (e.Attributes & (win::FILE_ATTRIBUTE_HIDDEN | win::FILE_ATTRIBUTE_SYSTEM)) continue;
      if (e.Name == "." || e.Name == "..") continue;
      subs.push_back(e.Name);
    }
    SortNames(subs);
    for (const auto& name : subs) {
      FRowPaths.push_back(JoinPath(FDirectory, name));
      Items()->Add(name);
    }
  }
  Items()->EndUpdate();
  // The last path row is the folder itself; with no rows this is -1, which selects none.
  SetItemIndex(FPathRows - 1);
}

std::string TDirectoryListBox::GetItemPath(int index) const {
  if (index < 0 || index >= Items()->Count()) throw EListError::IndexOutOfBounds(index);
  // The stored paths count only while there is one for every row. Once rows have been added or
  // deleted from outside, the indexes no longer match, and the caption is joined to the folder
  // instead.
  if (index < static_cast<int>(FRowPaths.size()) && Items()->Count() == static_cast<int>(FRowPaths.size()))
    return FRowPaths[static_cast<std::size_t>(index)];
  return JoinPath(FDirectory, Items()->Strings(index));
}

void TDirectoryListBox::SetDirectory(const std::string& directory) {
  if (directory.empty()) return;
  const std::string full = AbsoluteFolder(directory);
  // The same folder is not read again, whatever its letter case; Update is there for that. An
  // empty list is filled all the same.
  if (rtl::SameText(full, FDirectory) && Items()->Count() > 0) return;
  // The system must accept the folder before anything is stored, so after a failure the folder and
  // the rows are still the old ones.
  if (!win::SetCurrentDirectoryA(full.c_str())) RaiseError(win::GetLastError());
  FDirectory = full;
  // Loaded builds the rows once the form has been read.
  if (Loading()) return;
  BuildList();
  // The linked drive combo box follows to a new drive (it finds the list there already).
  if (FDriveCombo != nullptr && FDriveCombo->Drive() != Drive()) FDriveCombo->SetDrive(Drive());
  // Comes last, so that handlers find the rows and the drive box already on the new folder.
  Change();
}

void TDirectoryListBox::SetDrive(char drive) {
  const char letter = win::AsciiUpper(drive);
  if (letter == Drive()) return;
  // "E:" without a backslash names the current folder of drive E, which AbsoluteFolder turns into
  // a full path.
  SetDirectory(std::string(1, letter) + ":");
}

void TDirectoryListBox::SetFileList(TFileListBox* list) {
  if (list == FFileList) return;
  if (FFileList != nullptr) FFileList->RemoveFreeNotification(this);
  FFileList = list;
  if (list != nullptr) {
    list->FreeNotification(this);
    // A newly linked file list takes the folder at once; during loading this waits for Loaded.
    if (!Loading()) list->SetDirectory(FDirectory);
  }
}

void TDirectoryListBox::Notification(TComponent* component, TOperation operation) {
  TCustomListBox::Notification(component, operation);
  if (operation == opRemove && component == FFileList) FFileList = nullptr;
  if (operation == opRemove && component == FDriveCombo) FDriveCombo = nullptr;
}

void TDirectoryListBox::Update() {
  BuildList();
  Change();
}

// Passes the folder on to the file list and then runs OnChange, so the handler already sees the
// files of the new folder.
void TDirectoryListBox::Change() {
  if (Loading()) return;
  if (FFileList != nullptr) {
    // SetDirectory does nothing for a folder the file list already shows, so that case needs
    // Update to have the files read again.
    if (rtl::SameText(FFileList->Directory(), FDirectory))
      FFileList->Update();
    else
      FFileList->SetDirectory(FDirectory);
  }
  if (OnChange) OnChange(this);
}

void TDirectoryListBox::DblClick() {
  // Opening the row of the current folder changes nothing, as SetDirectory returns early. The base
  // class runs afterwards, when the rows may already be those of the new folder.
  if (ItemIndex() >= 0) SetDirectory(GetItemPath(ItemIndex()));
  TCustomListBox::DblClick();
}

void TDirectoryListBox::Loaded() {
  TCustomListBox::Loaded();
  // Catches up on what SetDirectory and SetFileList left out while the form was loading; this
  // reads the rows without running OnChange.
  BuildList();
  if (FFileList != nullptr) FFileList->SetDirectory(FDirectory);
}

// ---------------------------------------------------------------------------
// TFileListBox

TFileListBox::TFileListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  FDirectory = win::GetCurrentDir();
  if (FDirectory.size() > 3 && win::HasTrailingBackslash(FDirectory)) FDirectory.pop_back();
  // Reads the files directly and not through Update, so creating the list runs no event.
  ReadFileNames();
}

// Searches the folder once for each mask and collects the names before sorting, so the rows do not
// show which mask found them. An empty folder or an empty mask gives an empty list.
void TFileListBox::ReadFileNames() {
  Items()->BeginUpdate();
  Items()->Clear();
  if (!FDirectory.empty()) {
    std::vector<std::string> names;
    std::size_t i = 0;
    // The end position itself is allowed so that the last mask is handled like the others; i then
    // goes past the end and stops the loop. "*.jpg; *.bmp" gives "*.jpg" and "*.bmp", the blank
    // being trimmed.
    while (i <= FMask.size()) {
      std::size_t j = FMask.find(';', i);
      if (j == std::string::npos) j = FMask.size();
      const std::string mask = rtl::Trim(FMask.substr(i, j - i));
      i = j + 1;
      if (mask.empty()) continue;
      for (const auto& e : ListFolder(JoinPath(FDirectory, mask))) {
        if (e.Attributes & (win::FILE_ATTRIBUTE_DIRECTORY | win::FILE_ATTRIBUTE_HIDDEN | win::FILE_ATTRIBUTE_SYSTEM))
          continue;
        // A file may match more than one mask, as "a.jpg" does with "*.jpg;a*.*", but is listed
        // once.
        const bool seen = std::any_of(names.begin(), names.end(),
                                      [&](const std::string& n) { return rtl::SameText(n, e.Name); });
        if (!seen) names.push_back(e.Name);
      }
    }
    SortNames(names);
    for (const auto& n : names) Items()->Add(n);
  }
  Items()->EndUpdate();
  // The base class version is called on purpose: the override in this class would run OnChange in
  // the middle of reading.
  TCustomListBox::SetItemIndex(-1);
}

void TFileListBox::SetDirectory(const std::string& directory) {
  // An empty folder is allowed here and empties the list. The process's working folder is not
  // touched, unlike in the directory list.
  const std::string full = directory.empty() ? std::string() : AbsoluteFolder(directory);
  if (rtl::SameText(full, FDirectory)) return;
  FDirectory = full;
  if (!Loading()) Update();
}

void TFileListBox::SetMask(const std::string& mask) {
  // Compared exactly, so a mask that differs only in letter case has the folder read again.
  if (mask == FMask) return;
  FMask = mask;
  if (!Loading()) Update();
}

std::string TFileListBox::FileName() const {
  if (ItemIndex() < 0) return std::string();
  return JoinPath(FDirectory, Items()->Strings(ItemIndex()));
}

void TFileListBox::Update() {
  ReadFileNames();
  Change();
}

void TFileListBox::Change() {
  if (Loading()) return;
  if (OnChange) OnChange(this);
}

void TFileListBox::SetItemIndex(int index) {
  const int old = ItemIndex();
  TCustomListBox::SetItemIndex(index);
  // The index is read back after the call, so OnChange depends on what was really selected, not on
  // what was asked for.
  if (ItemIndex() != old) Change();
}

void TFileListBox::UserClickItem(int index) {
  if (index < 0 || index >= Items()->Count()) throw EListError::IndexOutOfBounds(index);
  const int old = ItemIndex();
  // The base class version keeps Change from running before Click; it follows below if the
  // selection has moved.
  TCustomListBox::SetItemIndex(index);
  Click();
  if (ItemIndex() != old) Change();
}

void TFileListBox::Loaded() {
  TCustomListBox::Loaded();
  ReadFileNames();
}

// ---------------------------------------------------------------------------
// TFilterComboBox

TFilterComboBox::TFilterComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  SetStyle(csDropDownList);
  SetFilter("All files (*.*)|*.*");
}

// Splits the text at each '|' and takes the parts in pairs. "Text|*.txt|All|*.*" gives the rows
// "Text" and "All" with the masks "*.txt" and "*.*" at the same indexes in FMasks.
void TFilterComboBox::SetFilter(const std::string& filter) {
  FFilter = filter;
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= filter.size()) {
    std::size_t j = filter.find('|', i);
    if (j == std::string::npos) j = filter.size();
    parts.push_back(filter.substr(i, j - i));
    i = j + 1;
  }
  Items()->BeginUpdate();
  Items()->Clear();
  FMasks.clear();
  for (std::size_t k = 0; k < parts.size(); k += 2) {
    // An empty part without a partner comes from a closing '|' or an empty filter and makes no
    // row.
    if (parts[k].empty() && k + 1 >= parts.size()) break;
    Items()->Add(parts[k]);
    // A last description without a mask shows all files.
    FMasks.push_back(k + 1 < parts.size() ? parts[k + 1] : std::string("*.*"));
  }
  Items()->EndUpdate();
  // Selects the first filter, or none if there are no rows. The linked file list gets its mask in
  // UserChoose, not here.
  SetItemIndex(Items()->Count() > 0 ? 0 : -1);
}

std::string TFilterComboBox::Mask() const {
  const int i = ItemIndex();
  if (i < 0 || i >= static_cast<int>(FMasks.size())) return "*.*";
  return FMasks[static_cast<std::size_t>(i)];
}

void TFilterComboBox::SetFileList(TFileListBox* list) {
  if (list == FFileList) return;
  if (FFileList != nullptr) FFileList->RemoveFreeNotification(this);
  FFileList = list;
  // Linking does not set the list's mask; it keeps its own until the user chooses a filter.
  if (list != nullptr) list->FreeNotification(this);
}

void TFilterComboBox::Notification(TComponent* component, TOperation operation) {
  TCustomComboBox::Notification(component, operation);
  if (operation == opRemove && component == FFileList) FFileList = nullptr;
}

void TFilterComboBox::UserChoose(int index) {
  if (index < 0 || index >= Items()->Count()) throw EListError::IndexOutOfBounds(index);
  SetItemIndex(index);
  Click();
  // The mask goes to the file list before Change, so an OnChange handler finds the files already
  // filtered.
  if (FFileList != nullptr) FFileList->SetMask(Mask());
  Change();
}

// ---------------------------------------------------------------------------
// The classes of this unit for the form reader

void RegisterFileCtrlUnit(TClassRegistry& r) {
  static const TNames kTextCases = {{"tcLowerCase", tcLowerCase}, {"tcUpperCase", tcUpperCase}};

  r.Add<TDriveComboBox>("TDriveComboBox", "TCustomComboBox")
      .Ref("DirList", &TDriveComboBox::SetDirList)
      .Enum("TextCase", &TDriveComboBox::SetTextCase, kTextCases);
  r.Add<TDirectoryListBox>("TDirectoryListBox", "TCustomListBox")
      .Ref("FileList", &TDirectoryListBox::SetFileList)
      .Event("OnChange", &TDirectoryListBox::OnChange)
      .Ignore("DirLabel");
  r.Add<TFileListBox>("TFileListBox", "TCustomListBox")
      .Str("Mask", &TFileListBox::SetMask)
      .Event("OnChange", &TFileListBox::OnChange)
      .Ignore("FileEdit")
      .Ignore("FileType")
      .Ignore("ShowGlyphs");
  // A Filter read from the form replaces the row for all files that the constructor set up.
  r.Add<TFilterComboBox>("TFilterComboBox", "TCustomComboBox")
      .Str("Filter", &TFilterComboBox::SetFilter)
      .Ref("FileList", &TFilterComboBox::SetFileList);
}

}  // namespace vcl
