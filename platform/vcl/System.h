#pragma once
// Root classes of the class library and the plain event types.
#include <functional>
#include <string>

namespace vcl {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  // The class name as the form descriptions spell it ("TBitmap", "TButton").
  virtual std::string ClassName() const { return "TObject"; }
};

// Objects that can copy another of a compatible class (TBitmap, TPicture, TStrings...).
class TPersistent : public TObject {
 public:
  // Raises EConvertError "Cannot assign a <source class> to a <this class>" when not supported.
  virtual void Assign(const TPersistent* source);
  std::string ClassName() const override { return "TPersistent"; }
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

}  // namespace vcl
