#pragma once
// Panels, bevels, splitters, images and the timer.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace vcl {

class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent* AOwner);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut b);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut b);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int w);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int w);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle s) { FBorderStyle = s; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment a) { FAlignment = a; }
  bool FullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool v) { FFullRepaint = v; }
  // The client area less the border and the bevels.
  TRect AlignRect() const override;
  std::string ClassName() const override { return "TCustomPanel"; }

 private:
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  TAlignment FAlignment = taCenter;
  bool FFullRepaint = true;
};

class TPanel : public TCustomPanel {
 public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
  std::string ClassName() const override { return "TPanel"; }
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
 public:
  explicit TBevel(TComponent* AOwner);
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape s) { FShape = s; }
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle s) { FStyle = s; }
  std::string ClassName() const override { return "TBevel"; }

 private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };

// A bar between aligned controls (left-aligned by default).
class TSplitter : public TGraphicControl {
 public:
  explicit TSplitter(TComponent* AOwner);
  int MinSize() const { return FMinSize; }
  void SetMinSize(int v) { FMinSize = v; }
  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool v) { FBeveled = v; }
  TResizeStyle ResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TResizeStyle s) { FResizeStyle = s; }
  bool AutoSnap() const { return FAutoSnap; }
  void SetAutoSnap(bool v) { FAutoSnap = v; }
  std::string ClassName() const override { return "TSplitter"; }

 private:
  int FMinSize = 30;
  bool FBeveled = false;
  TResizeStyle FResizeStyle = rsPattern;
  bool FAutoSnap = true;
};

// A picture. With AutoSize the image takes the size of its graphic whenever
// the picture changes (a JPEG graphic: its decoded size at its scale).
class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(const TPicture* picture);
  void SetAutoSize(bool value) override;
  bool Stretch() const { return FStretch; }
  void SetStretch(bool v) { FStretch = v; }
  bool Center() const { return FCenter; }
  void SetCenter(bool v) { FCenter = v; }
  bool Proportional() const { return FProportional; }
  void SetProportional(bool v) { FProportional = v; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v) { FTransparent = v; }
  bool IncrementalDisplay() const { return FIncrementalDisplay; }
  void SetIncrementalDisplay(bool v) { FIncrementalDisplay = v; }
  // The canvas of the picture's bitmap (a picture without one gets a new bitmap).
  TCanvas* Canvas();
  // Takes the graphic's size now when AutoSize is on.
  void AdjustSize();
  std::string ClassName() const override { return "TImage"; }

 private:
  void PictureChanged();
  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false;
  bool FCenter = false;
  bool FProportional = false;
  bool FTransparent = false;
  bool FIncrementalDisplay = false;
};

// A timer on the back-end's clock. It runs while it is enabled, its interval
// is above 0 and it has a handler; it is first due one period after it was
// enabled (or its interval set), then one period after each tick. The period
// is the interval, but never below the system's minimum of 10 ms
// (TimerMinimumInterval): an interval of 1 ms runs at 10 ms, as the system
// runs it. An exception escaping OnTimer goes to the application's error
// display and the timer goes on.
constexpr unsigned TimerMinimumInterval = 10;

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v);
  // The interval as set (Period is the one that runs).
  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned ms);
  unsigned Period() const { return FInterval < TimerMinimumInterval ? TimerMinimumInterval : FInterval; }
  // Sets the handler and restarts the interval.
  void SetOnTimer(TNotifyEvent handler);

  TNotifyEvent OnTimer;

  bool Running() const { return FEnabled && FInterval > 0 && static_cast<bool>(OnTimer); }
  std::uint64_t DueTime() const { return FDue; }
  std::uint64_t Serial() const { return FSerial; }
  std::uint64_t Ticks() const { return FTicks; }
  // Run by the application when the timer is due.
  void Tick();
  void Restart();
  std::string ClassName() const override { return "TTimer"; }

 private:
  bool FEnabled = true;
  unsigned FInterval = 1000;
  std::uint64_t FDue = 0;
  std::uint64_t FSerial = 0;
  std::uint64_t FTicks = 0;
};

}  // namespace vcl
