/*
 * Turns the events of a test form into text that a test can compare, and lets a test act in the
 * middle of an event. Most handlers end in Note, which appends to Log before it looks for a hook,
 * so a hook already finds its own event there. The key handlers write to Log themselves because
 * their entries also carry the key code.
 */
#include "tests/platform/vcl/ProbeForm.h"

#include "platform/rtl/SysUtils.h"

VCL_PUBLISHED_BEGIN(TProbeForm)
  VCL_PUBLISHED_METHOD(Clicked)
  VCL_PUBLISHED_METHOD(Changed)
  VCL_PUBLISHED_METHOD(Entered)
  VCL_PUBLISHED_METHOD(Exited)
  VCL_PUBLISHED_METHOD(Ticked)
  VCL_PUBLISHED_METHOD(Shown)
  VCL_PUBLISHED_METHOD(Created)
  VCL_PUBLISHED_METHOD(PoppedUp)
  VCL_PUBLISHED_METHOD(Resized)
  VCL_PUBLISHED_METHOD(KeyPressed)
  VCL_PUBLISHED_METHOD(KeyReleased)
  VCL_PUBLISHED_METHOD(MouseMoved)
  VCL_PUBLISHED_METHOD(Closing)
  VCL_PUBLISHED_METHOD(CloseQueried)
VCL_PUBLISHED_END()

namespace {
std::string NameOf(vcl::TObject* sender) {
  if (auto* c = dynamic_cast<vcl::TComponent*>(sender)) return c->Name();
  return "?";
}
}  // namespace

std::string TProbeForm::Trace() const {
  std::string s;
  for (const auto& e : Log) s += (s.empty() ? "" : " ") + e;
  return s;
}

void TProbeForm::Note(const std::string& event, vcl::TObject* sender) {
  const std::string entry = event + ":" + NameOf(sender);
  Log.push_back(entry);
  if (auto it = Hooks.find(entry); it != Hooks.end()) it->second();
}

void TProbeForm::KeyPressed(vcl::TObject* Sender, char& Key) {
  const std::string entry = "KeyPressed:" + NameOf(Sender);
  // The cast keeps bytes above 127 positive: 0x95 is logged as 149. The hook is looked up without
  // the code, so one hook serves every key of that sender.
  Log.push_back(entry + ":" + rtl::IntToStr(static_cast<unsigned char>(Key)));
  if (auto it = KeyHooks.find(entry); it != KeyHooks.end()) it->second(Key);
}

void TProbeForm::KeyReleased(vcl::TObject* Sender, vcl::WORD& Key, vcl::TShiftState) {
  Log.push_back("KeyReleased:" + NameOf(Sender) + ":" + rtl::IntToStr(Key));
}

void TProbeForm::MouseMoved(vcl::TObject* Sender, vcl::TShiftState, int, int) { Note("MouseMoved", Sender); }

void TProbeForm::Closing(vcl::TObject* Sender, vcl::TCloseAction& Action) {
  // Set before Note, so a hook that changes CloseAction affects the next close, not this one.
  Action = CloseAction;
  Note("Closing", Sender);
}

void TProbeForm::CloseQueried(vcl::TObject* Sender, bool& CanClose) {
  CanClose = AllowClose;
  Note("CloseQueried", Sender);
}

TProbeForm* MakeProbeForm(const std::string& description, vcl::TComponent* owner) {
  // Must come first, because CreateForm is given the name registered here.
  vcl::RegisterResource("TPROBEFORM", description);
  return vcl::CreateForm<TProbeForm>(owner, "TPROBEFORM");
}
