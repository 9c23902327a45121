#pragma once
// Page controls with their tab sheets, the progress bar and the animation.
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

namespace vcl {

class TPageControl;

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// A page of a page control. Only the active page is visible. A sheet whose
// tab is hidden (TabVisible false) can still be made active from code.
class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* pageControl);
  // The index among the pages of its page control (-1 without one).
  int PageIndex() const;
  void SetPageIndex(int index);
  // The index among the visible tabs (-1 when its tab is hidden).
  int TabIndex() const;
  bool TabVisible() const { return FTabVisible; }
  // Showing or hiding the tab changes the page area of the page control.
  void SetTabVisible(bool v);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int i) { FImageIndex = i; }
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool v) { FHighlighted = v; }
  void SetParent(TWinControl* parent) override;
  std::string ClassName() const override { return "TTabSheet"; }

 private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  int FImageIndex = -1;
  bool FHighlighted = false;
};

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };

// Setting ActivePage from code runs neither OnChanging nor OnChange; the
// user's choice of a visible tab runs OnChanging (which may refuse), then
// OnChange.
class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // The pages whose tabs show.
  int TabCount() const;
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool v) { FMultiLine = v; }
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition p) { FTabPosition = p; }
  TTabStyle Style() const { return FStyle; }
  void SetStyle(TTabStyle s) { FStyle = s; }
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool v) { FHotTrack = v; }
  // The next (or previous) page after current whose tab shows (wrapping).
  TTabSheet* FindNextPage(TTabSheet* current, bool forward, bool checkTabVisible) const;
  void SelectNextPage(bool forward);

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;

  // The user clicks the tab of page; false when its tab does not show.
  bool UserSelectPage(TTabSheet* page);
  // The page area: the client area less the tab row (when a tab shows) and the frame.
  TRect AlignRect() const override;
  void Loaded() override;
  std::string ClassName() const override { return "TPageControl"; }

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void ShowActive();
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  bool FMultiLine = false;
  TTabPosition FTabPosition = tpTop;
  TTabStyle FStyle = tsTabs;
  bool FHotTrack = false;
};

enum TProgressBarOrientation { pbHorizontal, pbVertical };

// Position stays within Min and Max.
class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* AOwner);
  int Min() const { return FMin; }
  void SetMin(int v);
  int Max() const { return FMax; }
  void SetMax(int v);
  int Position() const { return FPosition; }
  void SetPosition(int v);
  int Step() const { return FStep; }
  void SetStep(int v) { FStep = v; }
  void StepIt() { SetPosition(FPosition + FStep); }
  void StepBy(int delta) { SetPosition(FPosition + delta); }
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool v) { FSmooth = v; }
  TProgressBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TProgressBarOrientation o) { FOrientation = o; }
  // Run after every change of the position (the back-ends show it).
  TNotifyEvent OnProgress;
  std::string ClassName() const override { return "TProgressBar"; }

 private:
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
  int FStep = 10;
  bool FSmooth = false;
  TProgressBarOrientation FOrientation = pbHorizontal;
};

enum TCommonAVI {
  aviNone,
  aviFindFolder,
  aviFindFile,
  aviFindComputer,
  aviCopyFiles,
  aviCopyFile,
  aviRecycleFile,
  aviEmptyRecycle,
  aviDeleteFile
};

// An animation of the system's (CommonAVI) or of a file; it only keeps its
// state: active or not, frames, repetitions.
class TAnimate : public TWinControl {
 public:
  explicit TAnimate(TComponent* AOwner);
  bool Active() const { return FActive; }
  void SetActive(bool v);
  TCommonAVI CommonAVI() const { return FCommonAVI; }
  void SetCommonAVI(TCommonAVI a) { FCommonAVI = a; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& f) { FFileName = f; }
  int StartFrame() const { return FStartFrame; }
  void SetStartFrame(int f) { FStartFrame = f; }
  int StopFrame() const { return FStopFrame; }
  void SetStopFrame(int f) { FStopFrame = f; }
  int Repetitions() const { return FRepetitions; }
  void SetRepetitions(int r) { FRepetitions = r; }
  bool Center() const { return FCenter; }
  void SetCenter(bool v) { FCenter = v; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v) { FTransparent = v; }
  bool Open() const { return FOpen; }
  void SetOpen(bool v) { FOpen = v; }
  bool Timers() const { return FTimers; }
  void SetTimers(bool v) { FTimers = v; }
  void Play(int fromFrame, int toFrame, int count);
  void Stop() { SetActive(false); }
  void Reset();
  void Seek(int frame) { FCurrentFrame = frame; }
  int CurrentFrame() const { return FCurrentFrame; }
  // How many times the animation was started.
  int PlayCount() const { return FPlayCount; }
  TNotifyEvent OnStart;
  TNotifyEvent OnStop;
  std::string ClassName() const override { return "TAnimate"; }

 private:
  bool FActive = false;
  TCommonAVI FCommonAVI = aviNone;
  std::string FFileName;
  int FStartFrame = 1;
  int FStopFrame = 0;
  int FRepetitions = 0;
  bool FCenter = true;
  bool FTransparent = true;
  bool FOpen = false;
  bool FTimers = false;
  int FCurrentFrame = 0;
  int FPlayCount = 0;
};

}  // namespace vcl
