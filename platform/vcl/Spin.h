#pragma once
// The spin edit: an edit for a whole number with up and down steps.
#include <string>

#include "platform/vcl/StdCtrls.h"

namespace vcl {

// Value is the text read as an integer, or MinValue when the text is no
// number. Setting Value keeps it within MinValue and MaxValue (when they
// differ) and writes it as text; setting Text does not check it. The edit's
// own key filter drops, with the default beep, every character except digits,
// '+', '-', '.' and control characters other than Enter, before OnKeyPress.
// When the focus leaves, OnExit runs, then a number beyond a bound is
// replaced by that bound (an empty text stays). The up and down arrow keys
// and the spin buttons step by Increment.
class TSpinEdit : public TCustomEdit {
 public:
  explicit TSpinEdit(TComponent* AOwner);
  int MinValue() const { return FMinValue; }
  void SetMinValue(int v) { FMinValue = v; }
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int v) { FMaxValue = v; }
  int Increment() const { return FIncrement; }
  void SetIncrement(int v) { FIncrement = v; }
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool v) { FEditorEnabled = v; }
  int Value() const;
  void SetValue(int v);
  int CheckValue(int v) const;
  // The spin buttons (a read-only edit only beeps).
  void UpClick();
  void DownClick();
  // The edit's own filter.
  bool IsValidChar(char key) const;

  void KeyPress(char& key) override;
  void DefaultKeyDown(WORD key, TShiftState shift) override;
  void DoExit() override;
  std::string ClassName() const override { return "TSpinEdit"; }

 private:
  int FMinValue = 0;
  int FMaxValue = 0;
  int FIncrement = 1;
  bool FEditorEnabled = true;
};

}  // namespace vcl
