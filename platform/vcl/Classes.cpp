// Components, string lists and the resource table.
#include "platform/vcl/Classes.h"

#include <algorithm>
#include <map>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/FormClasses.h"
#include "platform/win/Text.h"

namespace vcl {

// ---------------------------------------------------------------------------
// TStrings

const std::string& TStrings::Strings(int index) const {
  // Throws EListError for a bad index. The returned reference refers to the stored item and does
  // not outlast a change that moves or removes it.
  CheckIndex(index);
  return FItems[static_cast<std::size_t>(index)].S;
}

void TStrings::SetStrings(int index, const std::string& s) {
  CheckIndex(index);
  FItems[static_cast<std::size_t>(index)].S = s;
  Changed();
}

TObject* TStrings::Objects(int index) const {
  CheckIndex(index);
  return FItems[static_cast<std::size_t>(index)].Object;
}

void TStrings::SetObjects(int index, TObject* object) {
  CheckIndex(index);
  FItems[static_cast<std::size_t>(index)].Object = object;
  Changed();
}

int TStrings::Add(const std::string& s) {
  // The index is taken before the insertion, when Count() is still the position the new line will
  // get.
  const int index = Count();
  Insert(index, s);
  return index;
}

int TStrings::AddObject(const std::string& s, TObject* object) {
  const int index = Add(s);
  FItems[static_cast<std::size_t>(index)].Object = object;
  return index;
}

// The new item starts with a null object; AddObject and Move fill it in afterwards.
void TStrings::Insert(int index, const std::string& s) {
  // An index equal to Count() is allowed here and appends.
  CheckIndex(index, true);
  FItems.insert(FItems.begin() + index, TItem{s, nullptr});
  // The Inserted, Deleted and Cleared hooks run at once for each operation, even between
  // BeginUpdate and EndUpdate; only Changed is held back.
  Inserted(index);
  Changed();
}

void TStrings::Delete(int index) {
  CheckIndex(index);
  FItems.erase(FItems.begin() + index);
  Deleted(index);
  Changed();
}

void TStrings::Clear() {
  // Clearing an empty list runs no hook and reports no change.
  if (FItems.empty()) return;
  FItems.clear();
  Cleared();
  Changed();
}

void TStrings::Exchange(int a, int b) {
  CheckIndex(a);
  // Both indices are checked before the swap, so a bad one leaves the list as it was.
  CheckIndex(b);
  std::swap(FItems[static_cast<std::size_t>(a)], FItems[static_cast<std::size_t>(b)]);
  Changed();
}

// The target is the index the item has afterwards: moving 0 to 2 in A, B, C, D gives B, C, A, D.
void TStrings::Move(int from, int to) {
  CheckIndex(from);
  CheckIndex(to);
  if (from == to) return;
  // A copy is needed because Delete destroys the stored item.
  TItem item = FItems[static_cast<std::size_t>(from)];
  Delete(from);
  Insert(to, item.S);
  // Insert stored a null object, so the old one is put back here.
  FItems[static_cast<std::size_t>(to)].Object = item.Object;
}

// The one comparison behind searching, sorting and name lookup, so FCaseSensitive affects them
// all. The result is below, equal to or above zero.
int TStrings::Compare(const std::string& a, const std::string& b) const {
  if (FCaseSensitive) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return rtl::CompareText(a, b);
}

// Linear search that returns the first match, or -1.
int TStrings::IndexOf(const std::string& s) const {
  for (int i = 0; i < Count(); ++i)
    if (Compare(FItems[static_cast<std::size_t>(i)].S, s) == 0) return i;
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<std::size_t>(i)].Object == object) return i;
  return -1;
}

void TStrings::AddStrings(const TStrings& other) {
  // The update bracket turns one notification per line into a single one at the end.
  BeginUpdate();
  for (int i = 0; i < other.Count(); ++i) AddObject(other.Strings(i), other.Objects(i));
  EndUpdate();
}

void TStrings::AddStrings(const std::vector<std::string>& lines) {
  BeginUpdate();
  for (const auto& line : lines) Add(line);
  EndUpdate();
}

// Each line gets a line break, the last one included: "a" and "b" give "a\r\nb\r\n", and an empty
// list gives an empty string.
std::string TStrings::Text() const {
  std::string text;
  for (const auto& item : FItems) {
    text += item.S;
    text += "\r\n";
  }
  return text;
}

// Replaces the contents, accepting CR LF, a lone CR or a lone LF as a line break. A break at the
// very end adds no empty line, so the result of Text() reads back as the same lines; "a\r\n\r\nb"
// gives "a", an empty line and "b".
void TStrings::SetText(const std::string& text) {
  BeginUpdate();
  Clear();
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
    Add(text.substr(i, j - i));
    if (j < text.size() && text[j] == '\r') {
      ++j;
      // CR LF is taken as one break; otherwise it would produce an extra empty line.
      if (j < text.size() && text[j] == '\n') ++j;
    } else if (j < text.size() && text[j] == '\n') {
      ++j;
    }
    i = j;
  }
  EndUpdate();
}

std::string TStrings::Names(int index) const {
  const std::string& s = Strings(index);
  const auto eq = s.find('=');
  // The first equals sign ends the name: "key=a=b" has the name "key". A line without one has an
  // empty name.
  return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

int TStrings::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = FItems[static_cast<std::size_t>(i)].S;
    const auto eq = s.find('=');
    // Lines without an equals sign are skipped, so an empty name matches only a line that begins
    // with the sign.
    if (eq != std::string::npos && Compare(s.substr(0, eq), name) == 0) return i;
  }
  return -1;
}

std::string TStrings::Values(const std::string& name) const {
  const int i = IndexOfName(name);
  if (i < 0) return std::string();
  const std::string& s = FItems[static_cast<std::size_t>(i)].S;
  // The value is everything after the first equals sign and may contain more of them. A missing
  // name and an empty value both give an empty string.
  return s.substr(s.find('=') + 1);
}

void TStrings::SetValues(const std::string& name, const std::string& value) {
  const int i = IndexOfName(name);
  // An empty value removes the first line with that name, or does nothing if there is none.
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  if (i >= 0)
    SetStrings(i, name + "=" + value);
  else
    Add(name + "=" + value);
}

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> v;
  v.reserve(FItems.size());
  for (const auto& item : FItems) v.push_back(item.S);
  return v;
}

void TStrings::BeginUpdate() { ++FUpdateCount; }

void TStrings::EndUpdate() {
  // Calls nest, and only the outermost EndUpdate reports, and only if something changed. An
  // EndUpdate without a BeginUpdate is ignored, so the count does not go negative.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedWhileUpdating) {
    // Cleared before Changed runs, so a handler that starts its own update begins with a fresh
    // flag.
    FChangedWhileUpdating = false;
    Changed();
  }
}

// A null source empties the list; another string list replaces lines and object pointers; anything
// else goes to the base class.
void TStrings::Assign(const TPersistent* source) {
  if (source == nullptr) {
    Clear();
    return;
  }
  if (const auto* other = dynamic_cast<const TStrings*>(source)) {
    // Without this test, Clear would empty the source before it is copied.
    if (other == this) return;
    BeginUpdate();
    Clear();
    AddStrings(*other);
    EndUpdate();
    return;
  }
  TPersistent::Assign(source);
}

// Compares the text exactly, whatever FCaseSensitive says, and ignores the objects.
bool TStrings::Equals(const TStrings& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Strings(i) != other.Strings(i)) return false;
  return true;
}

void TStrings::CheckIndex(int index, bool allowEnd) const {
  // On an empty list the limit is -1, so each index fails unless allowEnd permits 0.
  const int limit = allowEnd ? Count() : Count() - 1;
  if (index < 0 || index > limit) throw EListError::IndexOutOfBounds(index);
}

void TStrings::Changed() {
  if (FUpdateCount > 0) {
    FChangedWhileUpdating = true;
    return;
  }
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TStringList

void TStringList::SetSorted(bool value) {
  if (FSorted == value) return;
  // Sorts before the flag is set, because Find relies on sorted items whenever FSorted is true.
  // Turning the flag off keeps the current order.
  if (value) Sort();
  FSorted = value;
}

void TStringList::Sort() {
  // A stable sort keeps lines that compare equal, such as "a" and "A" without case sensitivity, in
  // their previous order.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const TItem& a, const TItem& b) { return Compare(a.S, b.S) < 0; });
  // The hooks replay the list as a clear followed by one insertion per line, so whatever mirrors
  // the items is rebuilt in the new order.
  Cleared();
  for (int i = 0; i < Count(); ++i) Inserted(i);
  Changed();
}

// Binary search that needs items sorted by Compare. On a match index is the position found;
// otherwise it is where s would have to be inserted to keep the order.
bool TStringList::Find(const std::string& s, int& index) const {
  int lo = 0;
  int hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = Compare(FItems[static_cast<std::size_t>(mid)].S, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Without accepted duplicates one match is enough: lo = mid is now above hi and ends the
        // loop. With dupAccept the search goes on to the left and ends at the first equal line:
        // for "b" in a, b, b, c it gives 1.
        if (FDuplicates != dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

int TStringList::Add(const std::string& s) {
  if (!FSorted) return TStrings::Add(s);
  int index = 0;
  if (Find(s, index)) {
    // Returns the position of the line already there and leaves the list unchanged.
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) throw EListError("String list does not allow duplicates");
  }
  // Calls the base version by name, because this class's Insert refuses sorted lists. With
  // dupAccept the new line goes in front of its equals.
  TStrings::Insert(index, s);
  return index;
}

void TStringList::Insert(int index, const std::string& s) {
  // A position chosen by the caller could break the order that Find depends on.
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  TStrings::Insert(index, s);
}

int TStringList::IndexOf(const std::string& s) const {
  if (!FSorted) return TStrings::IndexOf(s);
  int index = 0;
  return Find(s, index) ? index : -1;
}

// ---------------------------------------------------------------------------
// TComponent

bool IsValidIdent(const std::string& name) {
  // Accepts ASCII letters, digits and underscores, with no digit in front: "Edit1" passes, "1Edit"
  // does not.
  if (name.empty()) return false;
  auto alpha = [](char c) { return win::IsAsciiLetter(c) || c == '_'; };
  if (!alpha(name[0])) return false;
  return std::all_of(name.begin(), name.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* AOwner) {
  // The owner deletes its components when it is destroyed, so a component created with an owner
  // must be allocated with new.
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Set first, so that RemoveComponent does not send notices around while this component is being
  // torn down.
  FState |= csDestroying;
  // Tell those that asked (they drop their references).
  auto notifies = FFreeNotifies;
  // The loop works on a copy with the member already empty, so handlers may change the
  // registrations while it runs.
  FFreeNotifies.clear();
  for (auto* c : notifies) {
    // The partner forgets this component before being notified, so its own destructor will not
    // call back into a dead object.
    c->RemoveFreeNotification(this);
    c->Notification(this, opRemove);
  }
  // Owned components go before this one leaves its owner.
  DestroyComponents();
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  // Takes the last component and tests the list afresh each time, because a destructor may remove
  // further entries.
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    FComponents.pop_back();
    // With the owner cleared, the child's destructor does not call RemoveComponent on this object;
    // the notice is sent here instead.
    c->FOwner = nullptr;
    Notification(c, opRemove);
    delete c;
  }
}

void TComponent::SetName(const std::string& name) {
  if (name == FName) return;
  // An empty name is allowed and means unnamed; both checks skip it.
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError("\"" + name + "\" is not a valid component name");
  if (!name.empty() && FOwner != nullptr) {
    TComponent* other = FOwner->FindComponent(name);
    // Names are compared without regard to case, so finding this component itself must pass: it
    // allows a change from "edit1" to "Edit1".
    if (other != nullptr && other != this)
      throw EComponentError("A component named " + name + " already exists");
  }
  FName = name;
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) throw EListError::IndexOutOfBounds(index);
  return FComponents[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
  // -1 stands for a component without an owner.
  if (FOwner == nullptr) return -1;
  const auto& list = FOwner->FComponents;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  // Unnamed components have an empty name, so without this test an empty search would return the
  // first of them.
  if (name.empty()) return nullptr;
  for (auto* c : FComponents)
    if (rtl::SameText(c->FName, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (component == nullptr || component->FOwner == this) return;
  // Checked before the component leaves its old owner, so a name clash throws with both owners
  // unchanged.
  if (!component->FName.empty() && FindComponent(component->FName) != nullptr)
    throw EComponentError("A component named " + component->FName + " already exists");
  if (component->FOwner != nullptr) component->FOwner->RemoveComponent(component);
  FComponents.push_back(component);
  component->FOwner = this;
  // The other components learn of the newcomer, which is not told about itself.
  for (auto* c : FComponents)
    if (c != component) c->Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  const auto it = std::find(FComponents.begin(), FComponents.end(), component);
  if (it == FComponents.end()) return;
  // Unlinked before the notices go out, so handlers no longer find it in the list.
  FComponents.erase(it);
  component->FOwner = nullptr;
  if (!(FState & csDestroying)) {
    Notification(component, opRemove);
    // Handlers may add or remove components, so the loop runs over a copy.
    auto list = FComponents;
    for (auto* c : list) c->Notification(component, opRemove);
  }
}

// Registers both ways, once each, so whichever is destroyed first tells the other and is dropped
// from its list.
void TComponent::FreeNotification(TComponent* component) {
  if (component == nullptr || component == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
    FFreeNotifies.push_back(component);
  if (std::find(component->FFreeNotifies.begin(), component->FFreeNotifies.end(), this) ==
      component->FFreeNotifies.end())
    component->FFreeNotifies.push_back(this);
}

// Removes only this side's entry; the other component keeps its own.
void TComponent::RemoveFreeNotification(TComponent* component) {
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component), FFreeNotifies.end());
}

void TComponent::SetLoading(bool loading) {
  if (loading)
    FState |= csLoading | csReading;
  else
    FState &= ~(csLoading | csReading);
}

// Ends the loading state by clearing the same two flags that SetLoading(true) sets.
void TComponent::Loaded() { FState &= ~(csLoading | csReading); }

void TComponent::Notification(TComponent*, TOperation) {}

// ---------------------------------------------------------------------------
// Resources

namespace {
// The table is created on first use, so resources can be registered during static initialisation
// of other units.
std::map<std::string, std::string>& ResourceTable() {
  static std::map<std::string, std::string> table;
  return table;
}
}  // namespace

void RegisterResource(const std::string& name, std::string text) {
  // Keys are stored in upper case, which makes lookup ignore case; registering a name again
  // replaces its text.
  ResourceTable()[rtl::UpperCase(name)] = std::move(text);
}

// Returns null for an unknown name. The pointer refers to the table's own text and stays valid
// until that name is unregistered.
const std::string* FindResource(const std::string& name) {
  auto& table = ResourceTable();
  const auto it = table.find(rtl::UpperCase(name));
  return it == table.end() ? nullptr : &it->second;
}

void UnregisterResource(const std::string& name) { ResourceTable().erase(rtl::UpperCase(name)); }

// ---------------------------------------------------------------------------
// The classes of this unit for the form reader

void RegisterClassesUnit(TClassRegistry& r) {
  // Tag is the one property stored here; the others are read and dropped.
  r.Add<TComponent>("TComponent", "", false)
      .Prop("Tag", [](TComponent& c, const TDfmValue& v, TReadContext&) { c.SetTag(AsInt<int>(v)); })
      .Ignore("Left")  // design-time place of a component without a window
      .Ignore("Top")
      .Ignore("DesignInfo");
}

}  // namespace vcl
