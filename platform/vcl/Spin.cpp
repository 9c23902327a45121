// The spin edit.
#include "platform/vcl/Spin.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/FormClasses.h"
#include "platform/win/Window.h"

namespace vcl {

TSpinEdit::TSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  SetBounds(0, 0, 121, 22);
  SetText("0");
}

int TSpinEdit::Value() const {
  int v = 0;
  if (rtl::TryStrToInt(Text(), v)) return v;
  return FMinValue;
}

// Equal bounds, as the defaults 0 and 0, mean no limit. With bounds 1 and 10, 12 becomes 10 and -3
// becomes 1.
int TSpinEdit::CheckValue(int v) const {
  if (FMaxValue != FMinValue) {
    if (v < FMinValue) return FMinValue;
    if (v > FMaxValue) return FMaxValue;
  }
  return v;
}

void TSpinEdit::SetValue(int v) { SetText(rtl::IntToStr(CheckValue(v))); }

void TSpinEdit::UpClick() {
  if (ReadOnly()) {
    win::MessageBeep(0);
    return;
  }
  SetValue(Value() + FIncrement);
}

void TSpinEdit::DownClick() {
  if (ReadOnly()) {
    win::MessageBeep(0);
    return;
  }
  SetValue(Value() - FIncrement);
}

bool TSpinEdit::IsValidChar(char key) const {
  // Where char is signed, bytes from 128 up are negative and would pass the test for control
  // characters, hence the unsigned copy.
  const auto code = static_cast<unsigned char>(key);
  bool ok = (key >= '0' && key <= '9') || key == '+' || key == '-' || key == '.' || (code < 32 && code != 13);
  // With the editor disabled, typed characters and Backspace (8) are refused too, while other
  // control codes such as Ctrl+C still pass.
  if (!FEditorEnabled && ok && (code >= 32 || code == 8)) ok = false;
  return ok;
}

void TSpinEdit::KeyPress(char& key) {
  if (!IsValidChar(key)) {
    // The key is cleared through the reference, so the caller sees it as used up, and the
    // inherited handler is skipped.
    key = 0;
    win::MessageBeep(0);
  }
  if (key != 0) TCustomEdit::KeyPress(key);
}

void TSpinEdit::DefaultKeyDown(WORD key, TShiftState shift) {
  if (key == VK_UP) {
    UpClick();
    return;
  }
  if (key == VK_DOWN) {
    DownClick();
    return;
  }
  TCustomEdit::DefaultKeyDown(key, shift);
}

void TSpinEdit::DoExit() {
  TCustomEdit::DoExit();
  // A text that is no number reads as MinValue, which with ordered bounds passes the check, so it
  // is not rewritten.
  const int v = Value();
  if (CheckValue(v) != v) SetValue(v);
}

// ---------------------------------------------------------------------------
// The classes of this unit for the form reader

void RegisterSpinUnit(TClassRegistry& r) {
  // Value is assigned through SetValue and so is held to the bounds set by that moment.
  r.Add<TSpinEdit>("TSpinEdit", "TCustomEdit")
      .Int("MinValue", &TSpinEdit::SetMinValue)
      .Int("MaxValue", &TSpinEdit::SetMaxValue)
      .Int("Value", &TSpinEdit::SetValue)
      .Int("Increment", &TSpinEdit::SetIncrement)
      .Bool("EditorEnabled", &TSpinEdit::SetEditorEnabled);
}

}  // namespace vcl
