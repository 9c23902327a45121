#pragma once
// Components (owner, name, tag, lookup by name), string lists, and the
// resource table that holds the form descriptions.
//
// Ownership: a component made with an owner (`new TButton(form)`) is freed by
// that owner when the owner is destroyed; freeing it earlier (`delete`) takes
// it out of its owner first. A component without an owner belongs to its
// creator (hold it in a std::unique_ptr).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/System.h"

namespace vcl {

// ---------------------------------------------------------------------------
// String lists

// A list of strings, each with an optional object pointer that the list does
// not own. Index errors raise EListError "List index out of bounds (%d)".
class TStrings : public TPersistent {
 public:
  TStrings() = default;
  ~TStrings() override = default;

  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& Strings(int index) const;
  const std::string& operator[](int index) const { return Strings(index); }
  virtual void SetStrings(int index, const std::string& s);
  TObject* Objects(int index) const;
  void SetObjects(int index, TObject* object);

  // Appends (or, in a sorted list, inserts in order); returns the new index.
  virtual int Add(const std::string& s);
  int AddObject(const std::string& s, TObject* object);
  virtual void Insert(int index, const std::string& s);
  virtual void Delete(int index);
  virtual void Clear();
  void Exchange(int a, int b);
  void Move(int from, int to);
  // The first index of s (ASCII letters compared without case unless the
  // list is case-sensitive), or -1.
  virtual int IndexOf(const std::string& s) const;
  int IndexOfObject(const TObject* object) const;
  void AddStrings(const TStrings& other);
  void AddStrings(const std::vector<std::string>& lines);

  // The lines joined with CR LF, each line ended; SetText splits at CR LF, LF or CR.
  std::string Text() const;
  void SetText(const std::string& text);
  // "Name=Value" access.
  std::string Names(int index) const;
  std::string Values(const std::string& name) const;
  void SetValues(const std::string& name, const std::string& value);
  int IndexOfName(const std::string& name) const;

  std::vector<std::string> ToVector() const;

  // Changes between BeginUpdate and EndUpdate report one OnChange at the end.
  void BeginUpdate();
  void EndUpdate();

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value) { FCaseSensitive = value; }

  // A TStrings (or nullptr, which empties the list) is copied.
  void Assign(const TPersistent* source) override;
  bool Equals(const TStrings& other) const;

  TNotifyEvent OnChange;
  std::string ClassName() const override { return "TStrings"; }

 protected:
  struct TItem {
    std::string S;
    TObject* Object = nullptr;
  };
  void CheckIndex(int index, bool allowEnd = false) const;
  void Changed();
  // Told after a string was inserted at index, deleted from index, or all
  // were cleared (also by a sort, which reorders them).
  virtual void Inserted(int) {}
  virtual void Deleted(int) {}
  virtual void Cleared() {}
  int Compare(const std::string& a, const std::string& b) const;
  std::vector<TItem> FItems;

 private:
  int FUpdateCount = 0;
  bool FChangedWhileUpdating = false;
  bool FCaseSensitive = false;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A list that may keep its strings sorted (ASCII letters without case unless
// case-sensitive). Duplicates in a sorted list: dupIgnore drops the new one,
// dupError raises EListError "String list does not allow duplicates".
class TStringList : public TStrings {
 public:
  TStringList() = default;
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates d) { FDuplicates = d; }
  void Sort();
  // Binary search in a sorted list: true and the index when found, else
  // false and the index where s would go.
  bool Find(const std::string& s, int& index) const;

  int Add(const std::string& s) override;
  void Insert(int index, const std::string& s) override;
  int IndexOf(const std::string& s) const override;
  std::string ClassName() const override { return "TStringList"; }

 private:
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
};

// ---------------------------------------------------------------------------
// Components

enum TComponentStateItem : unsigned {
  csLoading = 0x01,     // being read from a form description
  csReading = 0x02,
  csDestroying = 0x04,
  csDesigning = 0x08,
};
using TComponentState = unsigned;

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  // A valid identifier (letters, digits, '_', not starting with a digit) or
  // empty, unique among the owner's components without regard to ASCII case;
  // otherwise EComponentError.
  virtual void SetName(const std::string& name);
  int Tag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const;
  int ComponentIndex() const;
  // The owned component of that name (ASCII case ignored), or nullptr.
  TComponent* FindComponent(const std::string& name) const;

  TComponentState ComponentState() const { return FState; }
  bool Loading() const { return (FState & csLoading) != 0; }
  bool Destroying() const { return (FState & csDestroying) != 0; }

  // Ownership moves (the component leaves its old owner).
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  // Asks to be told (Notification with opRemove) when component is destroyed.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // The reader's hooks: set while a form description is read, then Loaded
  // runs once for every component it made (in creation order).
  void SetLoading(bool loading);
  virtual void Loaded();

  std::string ClassName() const override { return "TComponent"; }

 protected:
  // Another component is inserted into or removed from this one's owner, or a
  // component this one asked about is being destroyed.
  virtual void Notification(TComponent* component, TOperation operation);
  void SetDestroying() { FState |= csDestroying; }
  // Frees the owned components (last first); the destructor does it too.
  void DestroyComponents();

 private:
  TComponent* FOwner = nullptr;
  std::string FName;
  int FTag = 0;
  TComponentState FState = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};

// True for a valid component name (identifier).
bool IsValidIdent(const std::string& name);

// ---------------------------------------------------------------------------
// Resources: the form descriptions, registered by name (ASCII case ignored).
// The text is UTF-8; the reader converts string values to the ANSI code page.
void RegisterResource(const std::string& name, std::string text);
// The text, or nullptr when no resource of that name is registered.
const std::string* FindResource(const std::string& name);
void UnregisterResource(const std::string& name);

}  // namespace vcl
