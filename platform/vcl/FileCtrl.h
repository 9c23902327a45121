#pragma once
// File-system controls over the Windows stand-in: the drive combo box, the
// directory list box, the file list box and the filter combo box. Paths are
// Windows paths in the ANSI code page.
#include <string>
#include <vector>

#include "platform/vcl/StdCtrls.h"

namespace vcl {

class TDirectoryListBox;
class TFileListBox;

enum TTextCase { tcLowerCase, tcUpperCase };

// The drives of the drive table in letter order, one row each: "E:" for a
// removable drive; "C: [label]" for the others (the label of the volume,
// empty brackets without one; a remote drive shows its label too). The
// caption is in lower case (tcLowerCase, the default) or upper case. Rows
// may be deleted and their captions changed; a row's drive is the first
// character of its caption.
class TDriveComboBox : public TCustomComboBox {
 public:
  explicit TDriveComboBox(TComponent* AOwner);
  ~TDriveComboBox() override;
  // The selected drive letter (upper case; kept when no row is selected).
  char Drive() const { return FDrive; }
  // Takes the drive letter (any case) and selects its row. A drive whose row
  // was deleted is taken all the same, and the selected row stays as it was.
  // A new drive moves the linked directory list to it (which raises
  // win::EOSError for a drive it cannot enter) and runs OnChange; the drive
  // selected already, or a character that is no letter, changes nothing.
  void SetDrive(char drive);
  TTextCase TextCase() const { return FTextCase; }
  void SetTextCase(TTextCase c);
  TDirectoryListBox* DirList() const { return FDirList; }
  void SetDirList(TDirectoryListBox* list);
  // Lists the drives again.
  void BuildList();
  // The drive letter of a row (upper case), or 0.
  char RowDrive(int index) const;

  void UserChoose(int index) override;
  void Loaded() override;
  std::string ClassName() const override { return "TDriveComboBox"; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  char FDrive = 'C';
  TTextCase FTextCase = tcLowerCase;
  TDirectoryListBox* FDirList = nullptr;
};

// The rows of a folder: row 0 the root of its drive ("C:\"), then one row for
// each folder of the path, then the sub-folders of the folder (sorted without
// regard to ASCII case); the selected row is the folder's own. Setting the
// folder makes it the process's working folder (SetCurrentDirectoryA) and
// raises rtl::EOSError (the system text of the error) for a folder that does not exist;
// a new folder rebuilds the rows, moves the linked file list and runs OnChange.
// A drive combo box linked to the list (its DirList) follows it to a new drive.
class TDirectoryListBox : public TCustomListBox {
 public:
  explicit TDirectoryListBox(TComponent* AOwner);
  ~TDirectoryListBox() override;
  // The folder, absolute, without a trailing backslash except at a root.
  const std::string& Directory() const { return FDirectory; }
  void SetDirectory(const std::string& directory);
  // The drive letter of the folder (upper case).
  char Drive() const;
  // Moves to the drive's current folder unless the list is on that drive.
  void SetDrive(char drive);
  TFileListBox* FileList() const { return FFileList; }
  void SetFileList(TFileListBox* list);
  // The full path of a row (raises EListError for a bad index).
  std::string GetItemPath(int index) const;
  // Reads the rows again and reports a change (OnChange, the file list follows).
  void Update() override;
  TNotifyEvent OnChange;

  // The user's double click opens the row's folder.
  void DblClick() override;
  void Loaded() override;
  std::string ClassName() const override { return "TDirectoryListBox"; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Change();

 private:
  friend class TDriveComboBox;
  void BuildList();
  std::string FDirectory;
  TFileListBox* FFileList = nullptr;
  TDriveComboBox* FDriveCombo = nullptr;
  // Number of path rows (root included) in front of the sub-folders.
  int FPathRows = 0;
  std::vector<std::string> FRowPaths;
};

// The files of a folder that match the mask (several masks separated by
// ';', matched without regard to ASCII case), sorted without regard to case.
// A change of folder or mask reads the folder again and then runs OnChange;
// so does every change of the selected row.
class TFileListBox : public TCustomListBox {
 public:
  explicit TFileListBox(TComponent* AOwner);
  const std::string& Directory() const { return FDirectory; }
  void SetDirectory(const std::string& directory);
  const std::string& Mask() const { return FMask; }
  void SetMask(const std::string& mask);
  // The full path of the selected file, or empty.
  std::string FileName() const;
  // Reads the folder again and runs OnChange.
  void Update() override;
  void SetItemIndex(int index) override;
  TNotifyEvent OnChange;

  void UserClickItem(int index) override;
  void Loaded() override;
  std::string ClassName() const override { return "TFileListBox"; }

 protected:
  void ReadFileNames();
  void Change();

 private:
  std::string FDirectory;
  std::string FMask = "*.*";
};

// A list of filters "description|mask|description|mask": the rows are the
// descriptions; choosing one gives its mask to the linked file list, then
// runs OnChange.
class TFilterComboBox : public TCustomComboBox {
 public:
  explicit TFilterComboBox(TComponent* AOwner);
  const std::string& Filter() const { return FFilter; }
  void SetFilter(const std::string& filter);
  // The mask of the selected row ("*.*" without one).
  std::string Mask() const;
  TFileListBox* FileList() const { return FFileList; }
  void SetFileList(TFileListBox* list);
  void UserChoose(int index) override;
  std::string ClassName() const override { return "TFilterComboBox"; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::string FFilter;
  std::vector<std::string> FMasks;
  TFileListBox* FFileList = nullptr;
};

}  // namespace vcl
