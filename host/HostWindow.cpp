/*
 * Plays the host's side of the export messages: it answers them from a study and keeps a log that
 * tests can read. WindowProc finds the object behind the window handle, and HandleMessage passes
 * the message to one handler, turns exceptions into failure answers and logs the outcome. FScript
 * can replace answers by the ordinal of the request, counted separately for creations,
 * registrations, renders and saves. Registrations and picture sources are held by record pointer,
 * so a deletion has to clear them. Rendering notes which record a picture came from, and saving
 * uses that link to choose the folder.
 */
#include "host/HostWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "host/ImageFiles.h"
#include "host/Render.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"

namespace quillon::host {
namespace {

// Copies the raw bytes, so the log entry does not depend on the sender's memory after the answer.
// The size is a parameter because an index list is longer than its fixed part.
template <class T>
std::vector<std::uint8_t> Bytes(const T* record, std::size_t size) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(record);
  return std::vector<std::uint8_t>(p, p + size);
}

// Fills with leading zeros: 7 with 6 digits gives "000007". A longer number is not cut.
std::string Padded(int value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*d", digits, value);
  return text;
}

}  // namespace

THostWindow::THostWindow(THostStudy& study) : FStudy(study) {
  // The object pointer travels as the window's user data, from which WindowProc gets it back.
  FHandle = win::CreateWindowHandle(&THostWindow::WindowProc, reinterpret_cast<win::LONG_PTR>(this));
}

THostWindow::~THostWindow() {
  if (FHandle != nullptr) win::DestroyWindow(FHandle);
}

win::LRESULT WINAPI THostWindow::WindowProc(win::HWND wnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  auto* self = reinterpret_cast<THostWindow*>(win::GetWindowUserData(wnd));
  // A window without an object pointer answers 0, and nothing is logged.
  return self != nullptr ? self->HandleMessage(msg, wParam, lParam) : 0;
}

std::vector<win::UINT> THostWindow::LoggedMessages() const {
  std::vector<win::UINT> messages;
  for (const auto& e : FLog) messages.push_back(e.Msg);
  return messages;
}

// A negative wParam stands for no filter, so the messages are then counted by msg alone.
std::size_t THostWindow::CountOf(win::UINT msg, int wParam) const {
  return static_cast<std::size_t>(std::count_if(FLog.begin(), FLog.end(), [&](const TMessageLogEntry& e) {
    return e.Msg == msg && (wParam < 0 || e.WParam == static_cast<win::WPARAM>(wParam));
  }));
}

bool THostWindow::IsRegistered(std::int32_t index) const {
  const TImageRecord* r = FStudy.Image(index);
  return r != nullptr && FRegistered.count(r) != 0;
}

// Gives -1 when no rendering into the record has been noted.
std::int32_t THostWindow::SourceOf(std::int32_t index) const {
  auto it = FSourceOf.find(FStudy.Image(index));
  return it == FSourceOf.end() ? -1 : FStudy.IndexOf(it->second);
}

win::LRESULT THostWindow::HandleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  TMessageLogEntry entry;
  entry.Msg = msg;
  entry.WParam = wParam;
  entry.LParam = lParam;
  win::LRESULT result = 0;
  try {
    // The script's hook runs before the handler, so it can change the study first. It is inside
    // the try, so a standard exception thrown by it also becomes a failure answer.
    if (FScript.OnMessage) FScript.OnMessage(msg, wParam, lParam);
    switch (msg) {
      case WM_EXP_CHECK_IMAGE:
        result = CheckImage(wParam, lParam, entry);
        break;
      case WM_EXP_NEW_IMAGE:
        result = NewImage(wParam, reinterpret_cast<const TNewImageRequest*>(lParam), entry);
        break;
      case WM_EXP_IMAGE_LIST:
        result = ImageList(wParam, reinterpret_cast<const TImageIndexList*>(lParam), entry);
        break;
      case WM_EXP_RENDER_IMAGE:
        result = Render(reinterpret_cast<const TRenderRequest*>(lParam), entry);
        break;
      case WM_EXP_SAVE_IMAGES:
        result = Save(wParam, reinterpret_cast<const TImageIndexList*>(lParam), entry);
        break;
      default:
        entry.Note = "not a host message";
        break;
    }
  } catch (const std::exception& e) {
    // Nothing of the host's own failures reaches the sender: it gets a failure answer.
    entry.Note += std::string(entry.Note.empty() ? "" : "; ") + "error: " + e.what();
    // A failed rendering is a negative number, while the other messages report failure as 0, the
    // count or index of nothing done.
    result = msg == WM_EXP_RENDER_IMAGE ? -1 : 0;
  }
  entry.Result = result;
  // Logged after the handling, so messages sent from within the hook stand before the one that
  // caused them.
  FLog.push_back(std::move(entry));
  return result;
}

win::LRESULT THostWindow::CheckImage(win::WPARAM wParam, win::LPARAM lParam, TMessageLogEntry& entry) {
  auto it = FScript.LeaveOut.find(wParam);
  const bool leaveOut = it != FScript.LeaveOut.end() && it->second.count(static_cast<std::int32_t>(lParam)) != 0;
  entry.Note = leaveOut ? "left out" : "kept";
  // The plug-in asks only about images below a status threshold (1 while it
  // scans, 7 when a run starts); a question beyond it is noted for the tests.
  const std::int32_t threshold = wParam == 0 ? 1 : 7;
  // This affects the note alone. With wParam 0 and status 3, an image not left out gets "kept;
  // status 3 not below 1" and the answer is still 0.
  if (const TImageRecord* r = FStudy.Image(static_cast<std::int32_t>(lParam)); r == nullptr)
    entry.Note += "; no image";
  else if (r->Status >= threshold)
    entry.Note += "; status " + std::to_string(r->Status) + " not below " + std::to_string(threshold);
  return leaveOut ? 1 : 0;
}

win::LRESULT THostWindow::NewImage(win::WPARAM wParam, const TNewImageRequest* req, TMessageLogEntry& entry) {
  if (req == nullptr) {
    entry.Note = "no request";
    return 0;
  }
  entry.Request = Bytes(req, sizeof *req);
  if (wParam == NEW_IMAGE_DELETE) {
    TImageRecord* r = FStudy.Image(req->DeleteIndex);
    if (r == nullptr) {
      entry.Note = "delete: no image " + std::to_string(req->DeleteIndex);
      return 0;
    }
    // The pointers are cleared before DeleteItem, while r still names a live record; one left
    // behind could later match another record at the same address.
    FRegistered.erase(r);
    FSourceOf.erase(r);
    // Pictures made from the deleted record keep their entry with a null source, and FolderFor
    // then falls back to the storage folder.
    for (auto& [from, source] : FSourceOf)
      if (source == r) source = nullptr;
    FStudy.DeleteItem(req->DeleteIndex);
    entry.Note = "deleted " + std::to_string(req->DeleteIndex);
    return 1;
  }
  if (wParam != NEW_IMAGE_CREATE) {
    entry.Note = "unknown wParam";
    return 0;
  }
  // Counts create requests from 1, including those answered by the script; deletions do not count.
  const int ordinal = ++FCreations;
  if (auto it = FScript.CreateAnswers.find(ordinal); it != FScript.CreateAnswers.end()) {
    entry.Note = "scripted answer, no record";
    // The answer may be an index for which no record was made, which lets a test send a wrong one.
    return it->second;
  }
  // The new record is square: MatrixSize x MatrixSize.
  const std::int32_t index = FStudy.CreateRecord(req->MatrixSize, req->MatrixSize);
  if (index < 1) {
    if (index >= 0) FStudy.DeleteItem(index);  // index 0 is no valid answer
    entry.Note = "create: unusable matrix size " + std::to_string(req->MatrixSize);
    return 0;
  }
  entry.Note = "created " + std::to_string(index);
  return index;
}

namespace {

// Logs an index list's bytes; false (with a note) when there is no list or
// its count is out of range, so that only its count is read.
bool TakeIndexList(const TImageIndexList* list, TMessageLogEntry& entry) {
  if (list == nullptr) {
    entry.Note = "no list";
    return false;
  }
  if (list->Count < 0 || list->Count > MAX_INDEX_LIST) {
    entry.Request = Bytes(list, sizeof(std::int32_t));
    entry.Note = "bad count";
    return false;
  }
  // The logged size follows from the count, which is why the range check has to come first.
  entry.Request = Bytes(list, TImageIndexList::ByteSize(list->Count));
  return true;
}

}  // namespace

win::LRESULT THostWindow::ImageList(win::WPARAM wParam, const TImageIndexList* list, TMessageLogEntry& entry) {
  if (!TakeIndexList(list, entry)) return 0;
  if (wParam == IMAGE_LIST_UNREGISTER) {
    std::int32_t done = 0;
    // Missing images are passed over and the loop goes on. An index listed twice counts once,
    // because the second erase finds nothing.
    for (std::int32_t i = 0; i < list->Count; ++i)
      if (const TImageRecord* r = FStudy.Image(list->Index(i)); r != nullptr && FRegistered.erase(r) != 0) ++done;
    entry.Note = "unregistered " + std::to_string(done);
    return done;
  }
  if (wParam != IMAGE_LIST_REGISTER) {
    entry.Note = "unknown wParam";
    return 0;
  }
  const int ordinal = ++FRegistrations;
  std::int32_t accept = list->Count;
  bool scripted = false;
  if (auto it = FScript.RegisterAccept.find(ordinal); it != FScript.RegisterAccept.end()) {
    accept = it->second;
    scripted = true;
  }
  std::int32_t done = 0;
  for (std::int32_t i = 0; i < list->Count && done < accept; ++i) {
    TImageRecord* r = FStudy.Image(list->Index(i));
    // Registration stops at the first missing image, unlike the unregistering above, so the answer
    // is the length of the part accepted from the start of the list.
    if (r == nullptr) break;
    FRegistered.insert(r);
    ++done;
  }
  entry.Note = "registered " + std::to_string(done);
  // A scripted number is returned as it stands: with 3 valid images and a script value of 5, three
  // are registered and the answer is 5.
  return scripted ? accept : done;
}

win::LRESULT THostWindow::Render(const TRenderRequest* req, TMessageLogEntry& entry) {
  if (req == nullptr) {
    entry.Note = "no request";
    return -1;
  }
  entry.Request = Bytes(req, sizeof *req);
  const int ordinal = ++FRenders;
  const auto scripted = FScript.RenderAnswers.find(ordinal);
  // A negative script value stops before drawing. Zero or more lets the drawing run and replaces
  // the answer at the end.
  if (scripted != FScript.RenderAnswers.end() && scripted->second < 0) {
    entry.Note = "scripted failure, nothing drawn";
    return scripted->second;
  }
  const TImageRecord* src = FStudy.Image(req->SourceIndex);
  if (src == nullptr || src->Pixels == nullptr || req->Canvas == nullptr || req->Canvas->Bitmap() == nullptr) {
    entry.Note = "render: no image or canvas";
    return -1;
  }
  vcl::TCanvas& canvas = *req->Canvas;
  const bool dicom = req->RawBuffer != nullptr;
  if (dicom) {
    // Only the annotations, on the requested background; the raw pixels go
    // to the buffer, clipped to the host record that owns it.
    FillCanvas(canvas, static_cast<vcl::TColor>(req->BackColor & 0x00FFFFFF));
    DrawAnnotations(*src, canvas);
    std::size_t count = static_cast<std::size_t>(src->Columns) * static_cast<std::size_t>(src->Rows);
    if (const TImageRecord* owner = FStudy.RecordOfPixels(req->RawBuffer))
      count = std::min(count, static_cast<std::size_t>(owner->Columns) * static_cast<std::size_t>(owner->Rows));
    // The count is in 16-bit samples: a 512 x 512 source and a 256 x 256 owner give min(262144,
    // 65536) = 65536 samples, or 131072 bytes.
    std::memcpy(req->RawBuffer, src->Pixels, count * sizeof(std::int16_t));
  } else {
    DrawGreyPicture(*src, canvas);
    DrawAnnotations(*src, canvas);
  }
  // Links the drawn record to its source for FolderFor and SourceOf. A bitmap that belongs to no
  // record of the study leaves no link.
  if (const TImageRecord* target = FStudy.RecordOfBitmap(canvas.Bitmap())) FSourceOf[target] = src;
  entry.Note = dicom ? "rendered DICOM form" : "rendered picture";
  if (scripted != FScript.RenderAnswers.end()) {
    entry.Note += ", scripted answer";
    return scripted->second;
  }
  return 1;
}

// Puts an exported image beside the file of the image it was rendered from. Without a source, or
// with a source that has no path, it gives the storage folder; Save takes an empty result as a
// failure.
std::string THostWindow::FolderFor(const TImageRecord* record) const {
  auto it = FSourceOf.find(record);
  if (it != FSourceOf.end() && it->second != nullptr) {
    const std::string path = HostText(it->second->FilePath);
    if (!path.empty()) return rtl::ExtractFileDir(path);
  }
  return FStorageFolder;
}

win::LRESULT THostWindow::Save(win::WPARAM wParam, const TImageIndexList* list, TMessageLogEntry& entry) {
  if (!TakeIndexList(list, entry)) return 0;
  if (wParam != SAVE_AS_DICOM && wParam != SAVE_AS_BITMAP) {
    entry.Note = "unknown wParam";
    return 0;
  }
  const bool asDicom = wParam == SAVE_AS_DICOM;
  const int ordinal = ++FSaves;
  std::int32_t limit = list->Count;
  bool scripted = false;
  if (auto it = FScript.SaveAccept.find(ordinal); it != FScript.SaveAccept.end()) {
    limit = it->second;
    scripted = true;
  }
  std::int32_t saved = 0;
  // The first failure ends the loop, and files written before it stay, so an unscripted answer
  // tells how many images from the start of the list were saved.
  for (std::int32_t i = 0; i < list->Count && saved < limit; ++i) {
    const std::int32_t index = list->Index(i);
    const TImageRecord* r = FStudy.Image(index);
    if (r == nullptr || r->Pixels == nullptr) {
      entry.Note += "no image " + std::to_string(index) + "; ";
      break;
    }
    const vcl::TBitmap* bitmap = FStudy.BitmapOf(index);
    // The bitmap is required for the BMP form alone; the pixels checked above are required for
    // both.
    if (!asDicom && bitmap == nullptr) {
      entry.Note += "no bitmap " + std::to_string(index) + "; ";
      break;
    }
    const std::string folder = FolderFor(r);
    if (folder.empty()) {
      entry.Note += "no storage folder for " + std::to_string(index) + "; ";
      break;
    }
    // The number is taken before the write, so a failed write uses it up. Both formats share the
    // counter: number 7 gives "EXP000007.dcm" or "EXP000007.bmp".
    const int number = ++FFileCounter;
    const std::string name = "EXP" + Padded(number, 6) + (asDicom ? ".dcm" : ".bmp");
    const std::string path = rtl::IncludeTrailingPathDelimiter(folder) + name;
    std::string error;
    const std::string bytes = asDicom ? DicomFileBytes(*r, static_cast<std::uint32_t>(number))
                                      : BitmapFileBytes(*bitmap);
    if (!WriteHostFile(path, bytes, error)) {
      entry.Note += error + "; ";
      break;
    }
    // Reached after a successful write, so FSaved lists no file that failed.
    FSaved.push_back(TSavedFile{index, asDicom, path});
    ++saved;
  }
  entry.Note += "saved " + std::to_string(saved);
  // As with registration, a scripted limit is also the answer, even when fewer files were written.
  return scripted ? limit : saved;
}

}  // namespace quillon::host
