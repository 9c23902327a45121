// Bit buttons.
#include "platform/vcl/Buttons.h"

#include "platform/vcl/FormClasses.h"
#include "platform/win/CodePage.h"

namespace vcl {

// Gives a push button a kind that decides its caption, modal result and default or cancel role,
// and registers the class with the form reader. SetKind drives this, taking the caption text from
// KindCaption. The reader reaches the same setter through the Kind property, so SetKind also runs
// while a form loads and then has to respect a caption already read. The constructor creates the
// glyph bitmap, which the button owns.
TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {}

TBitBtn::~TBitBtn() = default;

// The literals are UTF-8 and are converted once at the end. An ampersand marks the access key, so
// H is the key in the help caption; OK, cancel and abort have none.
std::string TBitBtn::KindCaption(TBitBtnKind kind) {
  const char* utf8 = "";
  switch (kind) {
    case bkCustom: utf8 = ""; break;
    case bkHelp: utf8 = "ヘルプ(&H)"; break;
    case bkOK: utf8 = "OK"; break;
    case bkCancel: utf8 = "キャンセル"; break;
    case bkAbort: utf8 = "中止"; break;
    case bkRetry: utf8 = "再試行(&R)"; break;
    case bkIgnore: utf8 = "無視(&I)"; break;
    case bkYes: utf8 = "はい(&Y)"; break;
    case bkNo: utf8 = "いいえ(&N)"; break;
    case bkClose: utf8 = "閉じる(&C)"; break;
    case bkAll: utf8 = "すべて(&A)"; break;
  }
  return win::AnsiFromUtf8(utf8);
}

void TBitBtn::SetKind(TBitBtnKind kind) {
  FKind = kind;
  // Returning here leaves the caption, modal result and both roles as the previous kind or the
  // caller set them.
  if (kind == bkCustom) return;
  // Both roles are written on each change, so going from bkOK to bkCancel clears Default as well
  // as setting Cancel.
  SetDefault(kind == bkOK || kind == bkYes);
  SetCancel(kind == bkCancel || kind == bkNo);
  if (!Loading() || Caption().empty()) SetCaption(KindCaption(kind));
  switch (kind) {
    case bkOK: SetModalResult(mrOk); break;
    case bkCancel: SetModalResult(mrCancel); break;
    case bkAbort: SetModalResult(mrAbort); break;
    case bkRetry: SetModalResult(mrRetry); break;
    case bkIgnore: SetModalResult(mrIgnore); break;
    case bkYes: SetModalResult(mrYes); break;
    case bkNo: SetModalResult(mrNo); break;
    case bkAll: SetModalResult(mrAll); break;
    // bkHelp and bkClose end here: their modal result is mrNone.
    default: SetModalResult(mrNone); break;
  }
}

// ---------------------------------------------------------------------------
// The classes of this unit for the form reader

void RegisterButtonsUnit(TClassRegistry& r) {
  // The names must match the text in form descriptions; a new kind needs an entry here as well as
  // its cases in KindCaption and SetKind.
  static const TNames kBitBtnKinds = {{"bkCustom", bkCustom}, {"bkHelp", bkHelp},   {"bkOK", bkOK},
                                      {"bkCancel", bkCancel}, {"bkAbort", bkAbort}, {"bkRetry", bkRetry},
                                      {"bkIgnore", bkIgnore}, {"bkYes", bkYes},     {"bkNo", bkNo},
                                      {"bkClose", bkClose},   {"bkAll", bkAll}};
  static const TNames kButtonLayouts = {{"blGlyphLeft", blGlyphLeft},
                                        {"blGlyphRight", blGlyphRight},
                                        {"blGlyphTop", blGlyphTop},
                                        {"blGlyphBottom", blGlyphBottom}};
  static const TNames kButtonStyles = {{"bsAutoDetect", bsAutoDetect}, {"bsWin31", bsWin31}, {"bsNew", bsNew}};

  r.Add<TBitBtn>("TBitBtn", "TButton")
      .Enum("Kind", &TBitBtn::SetKind, kBitBtnKinds)
      .Int("NumGlyphs", &TBitBtn::SetNumGlyphs)
      .Enum("Layout", &TBitBtn::SetLayout, kButtonLayouts)
      .Int("Margin", &TBitBtn::SetMargin)
      .Int("Spacing", &TBitBtn::SetSpacing)
      .Enum("Style", &TBitBtn::SetStyle, kButtonStyles)
      .Ignore("Glyph.*");
}

}  // namespace vcl
