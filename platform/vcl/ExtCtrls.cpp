// Panels, bevels, splitters, images and the timer.
#include "platform/vcl/ExtCtrls.h"

#include <algorithm>

#include "platform/vcl/FormClasses.h"
#include "platform/vcl/Forms.h"

namespace vcl {

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 185, 41); }

// Both bevels count in AlignRect, so a change of either one has the aligned children placed again.
void TCustomPanel::SetBevelInner(TBevelCut b) {
  FBevelInner = b;
  Realign();
}

void TCustomPanel::SetBevelOuter(TBevelCut b) {
  FBevelOuter = b;
  Realign();
}

void TCustomPanel::SetBevelWidth(int w) {
  // A width below 1 becomes 1; a bevel is removed by setting its cut to bvNone, not by a width of
  // 0.
  FBevelWidth = std::max(1, w);
  Realign();
}

void TCustomPanel::SetBorderWidth(int w) {
  FBorderWidth = std::max(0, w);
  Realign();
}

// Adds up what surrounds the children, the same on all four sides. A new panel (185 by 41, raised
// outer bevel of width 1) gives the rectangle 1, 1, 184, 40; a border of 5 with both bevels at
// width 2 gives an inset of 9.
TRect TCustomPanel::AlignRect() const {
  int inset = FBorderWidth;
  if (FBevelOuter != bvNone) inset += FBevelWidth;
  if (FBevelInner != bvNone) inset += FBevelWidth;
  if (FBorderStyle == bsSingle) inset += 1;
  // On a panel smaller than its insets the right and bottom edges stop at the inset, so the
  // rectangle becomes empty and never inverted: width 10 with inset 9 gives 9 to 9, not 9 to 1.
  return Rect(inset, inset, std::max(inset, Width() - inset), std::max(inset, Height() - inset));
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 3, 100);
  SetAlign(alLeft);
  SetCursor(crHSplit);
}

// ---------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  SetBounds(0, 0, 105, 105);
  // The hook captures this, so it must not outlive the image; the destructor takes it off.
  FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

// FPicture is destroyed after this body has run; without the hook, its teardown cannot call back
// into an image that is already partly gone.
TImage::~TImage() { FPicture->OnChange = nullptr; }

// The contents go into the image's own TPicture; the object itself is never replaced, so the
// OnChange hook stays attached.
void TImage::SetPicture(const TPicture* picture) { FPicture->Assign(picture); }

void TImage::SetAutoSize(bool value) {
  // The base class stores the flag first because AdjustSize reads it through AutoSize(). Switching
  // it off leaves the bounds as they are.
  TGraphicControl::SetAutoSize(value);
  if (value) AdjustSize();
}

TCanvas* TImage::Canvas() { return FPicture->Bitmap()->Canvas(); }

void TImage::AdjustSize() {
  if (!AutoSize()) return;
  const TGraphic* g = FPicture->Graphic();
  if (g == nullptr) return;
  const int w = g->Width();
  const int h = g->Height();
  // A graphic without a size yet keeps the old bounds, so the image does not collapse to nothing.
  // The top left corner stays in place.
  if (w > 0 && h > 0) SetBounds(Left(), Top(), w, h);
}

void TImage::PictureChanged() { AdjustSize(); }

// ---------------------------------------------------------------------------

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  Application()->RegisterTimer(this);
  Restart();
}

TTimer::~TTimer() {
  // Live() may give null, in which case there is no application to unregister from.
  if (auto* app = TApplication::Live()) app->UnregisterTimer(this);
}

void TTimer::SetEnabled(bool v) {
  // Enabling a timer that is already enabled must not push back its due time.
  if (v == FEnabled) return;
  FEnabled = v;
  if (v) Restart();
}

void TTimer::SetInterval(unsigned ms) {
  if (ms == FInterval) return;
  FInterval = ms;
  Restart();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  OnTimer = std::move(handler);
  Restart();
}

// The counter is shared by all timers, so a later restart always has the higher serial. At time
// 5000 an interval of 1 gives a period of 10 and a due time of 5010.
void TTimer::Restart() {
  static std::uint64_t serial = 0;
  FDue = Application()->Now() + Period();
  FSerial = ++serial;
}

void TTimer::Tick() {
  // The next due time is set before the handler runs, so a handler that sets a new interval keeps
  // its own due time. It counts from now, not from the old due time: a late tick shifts the
  // following ones and missed periods are not made up.
  FDue = Application()->Now() + Period();
  ++FTicks;
  // The handler runs from a copy, since it may assign OnTimer while it is running. Running() is
  // the test for a handler; there is none here.
  TNotifyEvent handler = OnTimer;
  Application()->Dispatch([&] { handler(this); }, this);
}

// ---------------------------------------------------------------------------
// The classes of this unit for the form reader

void RegisterExtCtrlsUnit(TClassRegistry& r) {
  static const TNames kBevelCuts = {
      {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
  static const TNames kBevelShapes = {{"bsBox", bsBox},           {"bsFrame", bsFrame},
                                      {"bsTopLine", bsTopLine},   {"bsBottomLine", bsBottomLine},
                                      {"bsLeftLine", bsLeftLine}, {"bsRightLine", bsRightLine},
                                      {"bsSpacer", bsSpacer}};
  static const TNames kBevelStyles = {{"bsLowered", bsLowered}, {"bsRaised", bsRaised}};
  static const TNames kResizeStyles = {
      {"rsNone", rsNone}, {"rsLine", rsLine}, {"rsUpdate", rsUpdate}, {"rsPattern", rsPattern}};

  r.Add<TPanel>("TPanel", "TWinControl")
      .Enum("BevelInner", &TCustomPanel::SetBevelInner, kBevelCuts)
      .Enum("BevelOuter", &TCustomPanel::SetBevelOuter, kBevelCuts)
      .Int("BevelWidth", &TCustomPanel::SetBevelWidth)
      .Int("BorderWidth", &TCustomPanel::SetBorderWidth)
      .Enum("BorderStyle", &TCustomPanel::SetBorderStyle, BorderNames())
      .Enum("Alignment", &TCustomPanel::SetAlignment, AlignmentNames())
      .Bool("FullRepaint", &TCustomPanel::SetFullRepaint)
      .Ignore("Locked");
  r.Add<TBevel>("TBevel", "TControl")
      .Enum("Shape", &TBevel::SetShape, kBevelShapes)
      .Enum("Style", &TBevel::SetStyle, kBevelStyles);
  r.Add<TSplitter>("TSplitter", "TControl")
      .Int("MinSize", &TSplitter::SetMinSize)
      .Bool("Beveled", &TSplitter::SetBeveled)
      .Enum("ResizeStyle", &TSplitter::SetResizeStyle, kResizeStyles)
      .Bool("AutoSnap", &TSplitter::SetAutoSnap);
  r.Add<TImage>("TImage", "TControl")
      .Bool("Stretch", &TImage::SetStretch)
      .Bool("Center", &TImage::SetCenter)
      .Bool("Proportional", &TImage::SetProportional)
      .Bool("Transparent", &TImage::SetTransparent)
      .Bool("IncrementalDisplay", &TImage::SetIncrementalDisplay)
      .Ignore("Picture.*");
  // The event is bound to the OnTimer field, not to SetOnTimer, so assigning it from a form does
  // not restart the interval.
  r.Add<TTimer>("TTimer", "TComponent")
      .Bool("Enabled", &TTimer::SetEnabled)
      .Int("Interval", &TTimer::SetInterval)
      .Event("OnTimer", &TTimer::OnTimer);
}

}  // namespace vcl
