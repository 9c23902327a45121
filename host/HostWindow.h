#pragma once
// The reference host's window: it answers the plug-in's five messages on a
// THostStudy, logs every message with a copy of its request bytes, and can be
// scripted to fail any answer.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/Study.h"
#include "hostapi/HostInterface.h"
#include "platform/win/Window.h"

namespace quillon::host {

// One message as the host received it.
struct TMessageLogEntry {
  win::UINT Msg = 0;
  win::WPARAM WParam = 0;
  win::LPARAM LParam = 0;
  std::vector<std::uint8_t> Request;  // copy of the request record (empty for an index)
  win::LRESULT Result = 0;
  std::string Note;  // what the host did, for failure messages
};

// Scripted answers. Ordinals count the requests of one kind from 1 (and from
// 1 again after ClearLog).
struct THostScript {
  // WM_EXP_CHECK_IMAGE: per wParam, the images to leave out.
  std::map<win::WPARAM, std::set<std::int32_t>> LeaveOut;
  // WM_EXP_NEW_IMAGE (create): the k-th creation makes no record and gives
  // this answer (0 or -1: a failure; an index that names no record: a
  // failure the plug-in does not see as one).
  std::map<int, win::LRESULT> CreateAnswers;
  // WM_EXP_IMAGE_LIST (register): the k-th registration accepts (and answers)
  // only this many of its images (0 or less: none; more than Count: all,
  // answering the number).
  std::map<int, std::int32_t> RegisterAccept;
  // WM_EXP_RENDER_IMAGE: the k-th render gives this answer; a negative one (a
  // failure) draws nothing, any other draws as usual.
  std::map<int, win::LRESULT> RenderAnswers;
  // WM_EXP_SAVE_IMAGES: the k-th save writes only the first n images and
  // answers n (0 or less: writes none; more than Count: writes all).
  std::map<int, std::int32_t> SaveAccept;
  // Runs when a message arrives, before the host does its part: a test may
  // change the machine while the plug-in waits for the answer.
  std::function<void(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam)> OnMessage;
};

// A file that the host wrote for WM_EXP_SAVE_IMAGES.
struct TSavedFile {
  std::int32_t Index = 0;  // image index
  bool Dicom = true;
  std::string Path;  // Windows path
};

class THostWindow {
 public:
  explicit THostWindow(THostStudy& study);
  ~THostWindow();
  THostWindow(const THostWindow&) = delete;
  THostWindow& operator=(const THostWindow&) = delete;

  win::HWND Handle() const { return FHandle; }
  THostStudy& Study() { return FStudy; }
  THostScript& Script() { return FScript; }

  const std::vector<TMessageLogEntry>& Log() const { return FLog; }
  // Empties the log and starts the ordinals of the scripted answers again
  // from 1, so that a script can count from a point of its choosing (such
  // as the start of a run, after the previews).
  void ClearLog() {
    FLog.clear();
    FCreations = FRegistrations = FRenders = FSaves = 0;
  }
  // The messages of the log, in order (for comparing whole conversations).
  std::vector<win::UINT> LoggedMessages() const;
  std::size_t CountOf(win::UINT msg, int wParam = -1) const;

  const std::set<const TImageRecord*>& Registered() const { return FRegistered; }
  bool IsRegistered(std::int32_t index) const;
  const std::vector<TSavedFile>& SavedFiles() const { return FSaved; }

  // Folder for saved images whose source image is not known (Windows path);
  // by default the images go to the folder of the source image they were
  // rendered from.
  void SetStorageFolder(const std::string& folder) { FStorageFolder = folder; }
  // The source image that a host record was rendered from, or -1.
  std::int32_t SourceOf(std::int32_t index) const;

  // The message handler (also reachable without a window handle).
  win::LRESULT HandleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

 private:
  static win::LRESULT WINAPI WindowProc(win::HWND wnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
  win::LRESULT CheckImage(win::WPARAM wParam, win::LPARAM lParam, TMessageLogEntry& entry);
  win::LRESULT NewImage(win::WPARAM wParam, const TNewImageRequest* req, TMessageLogEntry& entry);
  win::LRESULT ImageList(win::WPARAM wParam, const TImageIndexList* list, TMessageLogEntry& entry);
  win::LRESULT Render(const TRenderRequest* req, TMessageLogEntry& entry);
  win::LRESULT Save(win::WPARAM wParam, const TImageIndexList* list, TMessageLogEntry& entry);
  std::string FolderFor(const TImageRecord* record) const;

  THostStudy& FStudy;
  win::HWND FHandle = nullptr;
  THostScript FScript;
  std::vector<TMessageLogEntry> FLog;
  std::set<const TImageRecord*> FRegistered;
  std::map<const TImageRecord*, const TImageRecord*> FSourceOf;
  std::vector<TSavedFile> FSaved;
  std::string FStorageFolder;
  int FCreations = 0, FRegistrations = 0, FRenders = 0, FSaves = 0;
  int FFileCounter = 0;
};

// Index lists longer than this are refused (and logged with their count only).
constexpr std::int32_t MAX_INDEX_LIST = 1 << 20;

}  // namespace quillon::host
