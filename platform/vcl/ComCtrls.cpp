// Page controls, tab sheets, the progress bar and the animation.
#include "platform/vcl/ComCtrls.h"

#include <algorithm>

#include "platform/vcl/FormClasses.h"

namespace vcl {

// ---------------------------------------------------------------------------
// TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  // A new sheet starts hidden and becomes visible only when ShowActive finds it to be the active
  // page.
  SetVisibleRaw(false);
  SetAlign(alClient);
}

// Leaving the page list here keeps FPages and FActivePage from pointing at a freed sheet. When the
// page control was destroyed first, its destructor has already cleared FPageControl and nothing is
// called.
TTabSheet::~TTabSheet() {
  if (FPageControl != nullptr) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pageControl) {
  if (pageControl == FPageControl) return;
  if (FPageControl != nullptr) FPageControl->RemovePage(this);
  // The base version is called by name because this class's own SetParent would lead back here.
  // nullptr takes the sheet out of its page control and leaves it without a parent.
  TWinControl::SetParent(pageControl);
  if (pageControl != nullptr) pageControl->InsertPage(this);
}

void TTabSheet::SetParent(TWinControl* parent) {
  if (auto* pc = dynamic_cast<TPageControl*>(parent)) {
    SetPageControl(pc);
    return;
  }
  // Any other parent, nullptr included, ends the membership in the page list before the sheet
  // moves.
  if (FPageControl != nullptr) FPageControl->RemovePage(this);
  TWinControl::SetParent(parent);
}

void TTabSheet::SetTabVisible(bool v) {
  if (v == FTabVisible) return;
  FTabVisible = v;
  // AlignRect depends on whether any tab shows, so hiding the last visible tab moves the top of
  // the page area from 24 to 4.
  if (FPageControl != nullptr) FPageControl->Realign();
}

int TTabSheet::PageIndex() const {
  if (FPageControl == nullptr) return -1;
  const auto& pages = FPageControl->FPages;
  // The search finds the sheet because InsertPage and RemovePage change the list and FPageControl
  // together.
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int index) {
  if (FPageControl == nullptr) return;
  auto& pages = FPageControl->FPages;
  // The sheet is taken out before the index is clamped, so the limit is the number of other pages:
  // with three pages, index 5 becomes 2, the last place.
  pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
  index = std::clamp(index, 0, static_cast<int>(pages.size()));
  pages.insert(pages.begin() + index, this);
}

// Counts the visible tabs in front of this one. With pages A, B (tab hidden) and C, the result for
// C is 1 while its PageIndex is 2.
int TTabSheet::TabIndex() const {
  if (FPageControl == nullptr || !FTabVisible) return -1;
  int n = 0;
  for (auto* p : FPageControl->FPages) {
    if (p == this) return n;
    if (p->FTabVisible) ++n;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
  // Sheets belong to their owner and may outlive the page control. Without this their destructors
  // would call RemovePage on a destroyed object.
  for (auto* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) throw EListError::IndexOutOfBounds(index);
  return FPages[static_cast<std::size_t>(index)];
}

void TPageControl::InsertPage(TTabSheet* page) {
  FPages.push_back(page);
  page->FPageControl = this;
  // A new page does not become active by being added; if it is visible, it is hidden here.
  ShowActive();
}

void TPageControl::RemovePage(TTabSheet* page) {
  FPages.erase(std::remove(FPages.begin(), FPages.end(), page), FPages.end());
  page->FPageControl = nullptr;
  // No other page takes the place of a removed active page, and neither OnChanging nor OnChange
  // runs.
  if (FActivePage == page) {
    FActivePage = nullptr;
  }
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A page of another page control is ignored. nullptr is accepted and leaves all pages hidden.
  if (page != nullptr && page->FPageControl != this) return;
  if (page == FActivePage) return;
  FActivePage = page;
  ShowActive();
}

void TPageControl::ShowActive() {
  // The old page is hidden before the new one is shown, so two pages are not visible together.
  // SetVisible also asks for a new alignment, which gives the shown sheet its place in the page
  // area.
  for (auto* p : FPages) {
    if (p != FActivePage && p->Visible()) p->SetVisible(false);
  }
  if (FActivePage != nullptr && !FActivePage->Visible()) FActivePage->SetVisible(true);
}

int TPageControl::ActivePageIndex() const { return FActivePage == nullptr ? -1 : FActivePage->PageIndex(); }

void TPageControl::SetActivePageIndex(int index) {
  // An index out of range means no active page here, whereas Pages raises an error for it.
  SetActivePage(index >= 0 && index < PageCount() ? FPages[static_cast<std::size_t>(index)] : nullptr);
}

int TPageControl::TabCount() const {
  return static_cast<int>(std::count_if(FPages.begin(), FPages.end(), [](TTabSheet* p) { return p->TabVisible(); }));
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool forward, bool checkTabVisible) const {
  const int n = PageCount();
  if (n == 0) return nullptr;
  int start = current == nullptr ? -1 : current->PageIndex();
  // Without a current page the search starts just outside the list: forward from n - 1, so step 1
  // gives page 0, and backward from 0, so step 1 gives the last page.
  if (start < 0) start = forward ? n - 1 : 0;
  for (int step = 1; step <= n; ++step) {
    // Adding n before the second remainder keeps the index from going negative: with three pages,
    // one step back from 0 gives (-1 + 3) % 3 = 2. Step n reaches the starting page again, so it
    // is returned when no other page fits.
    const int i = ((forward ? start + step : start - step) % n + n) % n;
    TTabSheet* p = FPages[static_cast<std::size_t>(i)];
    if (!checkTabVisible || p->TabVisible()) return p;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool forward) {
  if (TTabSheet* next = FindNextPage(FActivePage, forward, true)) UserSelectPage(next);
}

bool TPageControl::UserSelectPage(TTabSheet* page) {
  if (page == nullptr || page->FPageControl != this || !page->TabVisible()) return false;
  if (page == FActivePage) return true;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  // A refusal still returns true, because the result only tells whether the tab could be clicked.
  if (!allow) return true;
  // The page changes before OnChange runs, so the handler already sees the new ActivePage.
  SetActivePage(page);
  if (OnChange) OnChange(this);
  return true;
}

TRect TPageControl::AlignRect() const {
  const int tabs = TabCount() > 0 ? 24 : 4;
  // At the initial size of 289 by 193 with a visible tab this gives (4, 24, 285, 189). The maxima
  // keep the right and bottom edges from passing the left and top ones in a very small control.
  return Rect(4, tabs, std::max(4, Width() - 4), std::max(tabs, Height() - 4));
}

void TPageControl::Loaded() {
  TWinControl::Loaded();
  // A form description can set Visible on a sheet, so the pages are brought back in line with the
  // active one.
  ShowActive();
}

// ---------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 150, 16); }

void TProgressBar::SetMin(int v) {
  FMin = v;
  // The limit set last wins: Min 150 with Max 100 raises Max to 150. This also keeps FMin <= FMax,
  // which std::clamp requires.
  if (FMax < FMin) FMax = FMin;
  SetPosition(FPosition);
}

void TProgressBar::SetMax(int v) {
  FMax = v;
  if (FMin > FMax) FMin = FMax;
  // Setting the old position again pulls it into the new range: Max 50 at position 80 gives 50 and
  // runs OnProgress.
  SetPosition(FPosition);
}

void TProgressBar::SetPosition(int v) {
  v = std::clamp(v, FMin, FMax);
  // Compared after clamping, so StepIt at the maximum runs no OnProgress.
  if (v == FPosition) return;
  FPosition = v;
  if (OnProgress) OnProgress(this);
}

TAnimate::TAnimate(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 100, 80); }

void TAnimate::SetActive(bool v) {
  if (v == FActive) return;
  FActive = v;
  if (v) {
    // A start while the form is loading is counted too; only the event is held back.
    ++FPlayCount;
    FCurrentFrame = FStartFrame;
    if (!Loading() && OnStart) OnStart(this);
  } else {
    if (!Loading() && OnStop) OnStop(this);
  }
}

void TAnimate::Play(int fromFrame, int toFrame, int count) {
  FStartFrame = fromFrame;
  FStopFrame = toFrame;
  FRepetitions = count;
  // SetActive(true) does nothing on a running animation, so it is stopped first. The frames are
  // already stored, and the restart begins at the new fromFrame.
  SetActive(false);
  SetActive(true);
}

void TAnimate::Reset() {
  SetActive(false);
  // Needed even when the animation was already stopped, since Seek may have moved the frame.
  FCurrentFrame = FStartFrame;
}

// ---------------------------------------------------------------------------
// The classes of this unit for the form reader

void RegisterComCtrlsUnit(TClassRegistry& r) {
  static const TNames kTabPositions = {
      {"tpTop", tpTop}, {"tpBottom", tpBottom}, {"tpLeft", tpLeft}, {"tpRight", tpRight}};
  static const TNames kTabStyles = {{"tsTabs", tsTabs}, {"tsButtons", tsButtons}, {"tsFlatButtons", tsFlatButtons}};
  static const TNames kOrientations = {{"pbHorizontal", pbHorizontal}, {"pbVertical", pbVertical}};
  static const TNames kCommonAvis = {{"aviNone", aviNone},
                                     {"aviFindFolder", aviFindFolder},
                                     {"aviFindFile", aviFindFile},
                                     {"aviFindComputer", aviFindComputer},
                                     {"aviCopyFiles", aviCopyFiles},
                                     {"aviCopyFile", aviCopyFile},
                                     {"aviRecycleFile", aviRecycleFile},
                                     {"aviEmptyRecycle", aviEmptyRecycle},
                                     {"aviDeleteFile", aviDeleteFile}};

  r.Add<TPageControl>("TPageControl", "TWinControl")
      .Ref("ActivePage", &TPageControl::SetActivePage)
      .Bool("MultiLine", &TPageControl::SetMultiLine)
      .Enum("TabPosition", &TPageControl::SetTabPosition, kTabPositions)
      .Enum("Style", &TPageControl::SetStyle, kTabStyles)
      .Bool("HotTrack", &TPageControl::SetHotTrack)
      .Event("OnChange", &TPageControl::OnChange)
      .Event("OnChanging", &TPageControl::OnChanging)
      .Ignore("Images")
      .Ignore("TabHeight")
      .Ignore("TabWidth")
      .Ignore("RaggedRight")
      .Ignore("ScrollOpposite")
      .Ignore("OwnerDraw");
  // A sheet may get its page control as its parent or through PageControl. Both ways end in
  // SetPageControl, which does nothing the second time.
  r.Add<TTabSheet>("TTabSheet", "TWinControl")
      .Ref("PageControl", &TTabSheet::SetPageControl)
      .Bool("TabVisible", &TTabSheet::SetTabVisible)
      .Int("PageIndex", &TTabSheet::SetPageIndex)
      .Int("ImageIndex", &TTabSheet::SetImageIndex)
      .Bool("Highlighted", &TTabSheet::SetHighlighted);
  // The setters clamp as they run, so the order matters: Position 150 set while Max is still 100
  // ends at 100.
  r.Add<TProgressBar>("TProgressBar", "TWinControl")
      .Int("Min", &TProgressBar::SetMin)
      .Int("Max", &TProgressBar::SetMax)
      .Int("Position", &TProgressBar::SetPosition)
      .Int("Step", &TProgressBar::SetStep)
      .Bool("Smooth", &TProgressBar::SetSmooth)
      .Enum("Orientation", &TProgressBar::SetOrientation, kOrientations);
  r.Add<TAnimate>("TAnimate", "TWinControl")
      .Bool("Active", &TAnimate::SetActive)
      .Enum("CommonAVI", &TAnimate::SetCommonAVI, kCommonAvis)
      .Str("FileName", &TAnimate::SetFileName)
      .Int("StartFrame", &TAnimate::SetStartFrame)
      .Int("StopFrame", &TAnimate::SetStopFrame)
      .Int("Repetitions", &TAnimate::SetRepetitions)
      .Bool("Center", &TAnimate::SetCenter)
      .Bool("Transparent", &TAnimate::SetTransparent)
      .Bool("Open", &TAnimate::SetOpen)
      .Bool("Timers", &TAnimate::SetTimers)
      .Event("OnStart", &TAnimate::OnStart)
      .Event("OnStop", &TAnimate::OnStop);
}

}  // namespace vcl
