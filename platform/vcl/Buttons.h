#pragma once
// Bit buttons: push buttons with a kind that gives caption, glyph, modal
// result and the default or cancel role.
#include <memory>
#include <string>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {

enum TBitBtnKind { bkCustom, bkHelp, bkOK, bkCancel, bkAbort, bkRetry, bkIgnore, bkYes, bkNo, bkClose, bkAll };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };

// Setting a kind other than bkCustom sets the modal result of the kind,
// Default (bkOK, bkYes) and Cancel (bkCancel, bkNo), and the kind's caption
// ("OK", "キャンセル", ...); while a description is read the caption is only
// set when none was read before it.
class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;
  TBitBtnKind Kind() const { return FKind; }
  void SetKind(TBitBtnKind kind);
  TBitmap* Glyph() const { return FGlyph.get(); }
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int n) { FNumGlyphs = n; }
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout l) { FLayout = l; }
  int Margin() const { return FMargin; }
  void SetMargin(int m) { FMargin = m; }
  int Spacing() const { return FSpacing; }
  void SetSpacing(int s) { FSpacing = s; }
  TButtonStyle Style() const { return FStyle; }
  void SetStyle(TButtonStyle s) { FStyle = s; }
  // The caption of a kind in the ANSI code page (empty for bkCustom).
  static std::string KindCaption(TBitBtnKind kind);
  std::string ClassName() const override { return "TBitBtn"; }

 private:
  TBitBtnKind FKind = bkCustom;
  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  TButtonStyle FStyle = bsAutoDetect;
};

}  // namespace vcl
