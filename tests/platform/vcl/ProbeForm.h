#pragma once
// A form class for tests: every handler it publishes writes "<event>:<sender>"
// to Log and then runs the hook registered for that entry, so one class serves
// descriptions of any shape.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"

class TProbeForm : public vcl::TForm {
  VCL_DECLARE_FORM(TProbeForm)
 public:
  explicit TProbeForm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {}

  std::vector<std::string> Log;
  std::map<std::string, std::function<void()>> Hooks;                  // "Clicked:OkBtn" -> action
  std::map<std::string, std::function<void(char& key)>> KeyHooks;      // "KeyPressed:Edit1"
  bool AllowClose = true;
  vcl::TCloseAction CloseAction = vcl::caHide;

  template <class T>
  T* Get(const std::string& name) {
    auto* c = dynamic_cast<T*>(FindComponent(name));
    if (c == nullptr) throw std::logic_error("no component " + name + " of that class");
    return c;
  }
  // The log entries joined by blanks (short assertions).
  std::string Trace() const;

  void Clicked(vcl::TObject* Sender) { Note("Clicked", Sender); }
  void Changed(vcl::TObject* Sender) { Note("Changed", Sender); }
  void Entered(vcl::TObject* Sender) { Note("Entered", Sender); }
  void Exited(vcl::TObject* Sender) { Note("Exited", Sender); }
  void Ticked(vcl::TObject* Sender) { Note("Ticked", Sender); }
  void Shown(vcl::TObject* Sender) { Note("Shown", Sender); }
  void Created(vcl::TObject* Sender) { Note("Created", Sender); }
  void PoppedUp(vcl::TObject* Sender) { Note("PoppedUp", Sender); }
  void Resized(vcl::TObject* Sender) { Note("Resized", Sender); }
  void KeyPressed(vcl::TObject* Sender, char& Key);
  void KeyReleased(vcl::TObject* Sender, vcl::WORD& Key, vcl::TShiftState Shift);
  void MouseMoved(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void Closing(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void CloseQueried(vcl::TObject* Sender, bool& CanClose);

 private:
  void Note(const std::string& event, vcl::TObject* sender);
};

// Registers the description under "TPROBEFORM" and makes the form (owned by
// the caller when owner is nullptr).
TProbeForm* MakeProbeForm(const std::string& description, vcl::TComponent* owner = nullptr);
