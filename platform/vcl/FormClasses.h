#pragma once
// Inside the form reader: values, the reading context, and the table of the
// component classes with their properties. Each unit of components registers
// the classes it defines in its own source file, beside them (StdCtrls.cpp
// registers TLabel, TEdit, ...); FormClasses.cpp holds the table, the value
// conversions that the units share, and the reading context.
#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/FormReader.h"

namespace vcl {

struct TDfmValue {
  enum TKind { vkInteger, vkFloat, vkString, vkIdent, vkSet, vkList, vkBinary, vkCollection };
  TKind Kind = vkInteger;
  std::int64_t Integer = 0;
  bool OutOfRange = false;  // an integer literal beyond 64 bits (Integer is then 0)
  double Float = 0;
  std::string Text;  // string (ANSI), identifier, binary hex, the literal of an integer
  std::vector<TDfmValue> Items;
  std::string Name;  // the property it was read for
  int Line = 0;
};

class TReadContext;

// Applies a value to a component; raises TValueError for a value it cannot take.
using TPropertySetter = std::function<void(TComponent* component, const TDfmValue& value, TReadContext& ctx)>;

struct TValueError {
  std::string Reason;
};

struct TClassDef {
  std::string Name;
  const TClassDef* Base = nullptr;
  std::function<TComponent*(TComponent* owner)> Create;  // nullptr: not creatable (abstract)
  std::map<std::string, TPropertySetter> Properties;      // upper-case names
  bool AcceptAnyProperty = false;                         // placeholders: unknown names are ignored
};

// The class of that name (ASCII case ignored), or nullptr.
const TClassDef* FindClassDef(const std::string& name);
// The setter of a property for a class or its bases, or nullptr.
const TPropertySetter* FindProperty(const TClassDef* def, const std::string& name, bool& ignored);

class TReadContext {
 public:
  TReadContext(std::string resource, TCustomForm* root, const TPublishedTable* table, bool checkOnly);

  [[noreturn]] void Fail(int line, const std::string& reason) const;

  TComponent* BeginObject(TComponent* enclosing, const std::string& name, const std::string& className, int line);
  void EndObject(TComponent* component);
  void SetProperty(TComponent* component, const std::string& className, const TDfmValue& value);
  // Resolves component references, runs Loaded for all, lays the form out.
  void Finish();

  // For the setters: a reference to a component by name, resolved at the end.
  void AddReference(TComponent* component, const TDfmValue& value,
                    std::function<bool(TComponent* target)> apply);
  // An event: binds the published handler named by value (checking the
  // signature); in the checking mode only records it.
  void BindEvent(TComponent* component, const TDfmValue& value, std::type_index signature,
                 const std::function<void(const std::any& handler)>& assign);

  const std::string& RootName() const { return FRootName; }
  const std::string& RootClass() const { return FRootClass; }
  const std::vector<std::string>& ComponentList() const { return FComponentList; }
  const std::vector<TRecordedHandler>& Handlers() const { return FHandlers; }

 private:
  struct TReference {
    TComponent* Component;
    std::string ClassName;
    std::string Property;
    std::string Target;
    int Line;
    std::function<bool(TComponent*)> Apply;
  };
  std::string FResource;
  TCustomForm* FRoot;
  const TPublishedTable* FTable;
  bool FCheckOnly;
  std::string FRootName;
  std::string FRootClass;
  std::vector<TComponent*> FCreated;
  std::map<const TComponent*, std::string> FClassOf;
  std::vector<TReference> FReferences;
  std::vector<std::string> FComponentList;
  std::vector<TRecordedHandler> FHandlers;
  // Where the value being applied comes from (for messages).
  std::string FCurrentClass;
  std::string FCurrentProperty;
};

// ---------------------------------------------------------------------------
// Registration

// The identifiers that a property takes, with their values.
using TNames = std::vector<std::pair<std::string, int>>;

// The value conversions of the setters; each raises TValueError for a value
// that it cannot take.
[[noreturn]] void BadValue(const std::string& reason);
// An integer from low to high; one outside (or beyond 64 bits) raises
// TValueError naming the literal and the range.
std::int64_t AsIntIn(const TDfmValue& v, std::int64_t low, std::int64_t high);
// An integer in the range of T, the type of the property that it is read for
// (of its underlying type for an enumeration).
template <class T>
T AsInt(const TDfmValue& v) {
  using TValue = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
  static_assert(sizeof(TValue) < sizeof(std::int64_t) || std::is_signed_v<TValue>);
  return static_cast<T>(AsIntIn(v, std::numeric_limits<TValue>::min(), std::numeric_limits<TValue>::max()));
}
bool AsBool(const TDfmValue& v);
std::string AsString(const TDfmValue& v);
int AsEnum(const TDfmValue& v, const TNames& names);
// An identifier of names, or an integer in the range of T.
template <class T>
T AsIdentOrInt(const TDfmValue& v, const TNames& names) {
  return v.Kind == TDfmValue::vkInteger ? AsInt<T>(v) : static_cast<T>(AsEnum(v, names));
}
unsigned AsSet(const TDfmValue& v, const TNames& names);
std::vector<std::string> AsStrings(const TDfmValue& v);
TColor AsColor(const TDfmValue& v);  // a colour name (clBtnFace) or an integer

// Names that the properties of several units take.
const TNames& AlignmentNames();  // taLeftJustify, taRightJustify, taCenter
const TNames& BorderNames();     // bsNone, bsSingle

template <class C>
C& Cast(TComponent* c) {
  auto* typed = dynamic_cast<C*>(c);
  if (typed == nullptr) BadValue("the component has another class");
  return *typed;
}

// The properties of one registered class C, added one by one.
template <class C>
class TRegisteredClass {
 public:
  explicit TRegisteredClass(TClassDef& def) : FDef(def) {}

  TRegisteredClass& Prop(const std::string& name, std::function<void(C&, const TDfmValue&, TReadContext&)> f) {
    FDef.Properties[rtl::UpperCase(name)] = [f](TComponent* c, const TDfmValue& v, TReadContext& ctx) {
      f(Cast<C>(c), v, ctx);
    };
    return *this;
  }
  // Accepted and not used ("Glyph.*" also takes every sub-property).
  TRegisteredClass& Ignore(const std::string& name) {
    FDef.Properties[rtl::UpperCase(name)] = [](TComponent*, const TDfmValue&, TReadContext&) {};
    return *this;
  }
  // A placeholder class: properties it does not know are ignored.
  TRegisteredClass& AcceptAnyProperty() {
    FDef.AcceptAnyProperty = true;
    return *this;
  }
  template <class B, class A>
  TRegisteredClass& Int(const std::string& name, void (B::*set)(A)) {
    return Prop(name, [set](C& c, const TDfmValue& v, TReadContext&) { (c.*set)(AsInt<std::remove_cvref_t<A>>(v)); });
  }
  template <class B>
  TRegisteredClass& Bool(const std::string& name, void (B::*set)(bool)) {
    return Prop(name, [set](C& c, const TDfmValue& v, TReadContext&) { (c.*set)(AsBool(v)); });
  }
  template <class B>
  TRegisteredClass& Str(const std::string& name, void (B::*set)(const std::string&)) {
    return Prop(name, [set](C& c, const TDfmValue& v, TReadContext&) { (c.*set)(AsString(v)); });
  }
  template <class B, class E>
  TRegisteredClass& Enum(const std::string& name, void (B::*set)(E), const TNames& names) {
    return Prop(name, [set, &names](C& c, const TDfmValue& v, TReadContext&) {
      (c.*set)(static_cast<E>(AsEnum(v, names)));
    });
  }
  template <class B, class E>
  TRegisteredClass& EnumOrInt(const std::string& name, void (B::*set)(E), const TNames& names) {
    return Prop(name, [set, &names](C& c, const TDfmValue& v, TReadContext&) {
      (c.*set)(AsIdentOrInt<std::remove_cvref_t<E>>(v, names));
    });
  }
  template <class B, class S>
  TRegisteredClass& Set(const std::string& name, void (B::*set)(S), const TNames& names) {
    return Prop(name, [set, &names](C& c, const TDfmValue& v, TReadContext&) {
      (c.*set)(static_cast<S>(AsSet(v, names)));
    });
  }
  template <class B>
  TRegisteredClass& Color(const std::string& name, void (B::*set)(TColor)) {
    return Prop(name, [set](C& c, const TDfmValue& v, TReadContext&) { (c.*set)(AsColor(v)); });
  }
  template <class B>
  TRegisteredClass& Strings(const std::string& name, TStrings* (B::*get)() const) {
    return Prop(name, [get](C& c, const TDfmValue& v, TReadContext&) {
      TStrings* list = (c.*get)();
      list->BeginUpdate();
      list->Clear();
      list->AddStrings(AsStrings(v));
      list->EndUpdate();
    });
  }
  template <class B, class F>
  TRegisteredClass& Event(const std::string& name, F B::*member) {
    return Prop(name, [member](C& c, const TDfmValue& v, TReadContext& ctx) {
      ctx.BindEvent(&c, v, std::type_index(typeid(F)),
                    [&c, member](const std::any& handler) { c.*member = std::any_cast<F>(handler); });
    });
  }
  template <class B, class T>
  TRegisteredClass& Ref(const std::string& name, void (B::*set)(T*)) {
    return Prop(name, [set](C& c, const TDfmValue& v, TReadContext& ctx) {
      ctx.AddReference(&c, v, [&c, set](TComponent* target) {
        auto* typed = dynamic_cast<T*>(target);
        if (typed == nullptr) return false;
        (c.*set)(typed);
        return true;
      });
    });
  }

 private:
  TClassDef& FDef;
};

// The classes by upper-case name.
class TClassRegistry {
 public:
  // Registers class C under name, derived from the registered class base (""
  // for none); a class that is not creatable is only a base of others.
  template <class C>
  TRegisteredClass<C> Add(const std::string& name, const std::string& base, bool creatable = true) {
    TClassDef& def = NewClass(name, base);
    if constexpr (!std::is_abstract_v<C>) {
      if (creatable) def.Create = [](TComponent* owner) -> TComponent* { return new C(owner); };
    }
    return TRegisteredClass<C>(def);
  }
  const TClassDef* Find(const std::string& name) const;

 private:
  TClassDef& NewClass(const std::string& name, const std::string& base);
  std::map<std::string, std::unique_ptr<TClassDef>> FClasses;
};

// The registration of each unit, in its own source file. The table calls them
// in this order, so that every base is registered before the classes derived
// from it.
void RegisterClassesUnit(TClassRegistry& r);   // TComponent
void RegisterControlsUnit(TClassRegistry& r);  // TControl, TWinControl
void RegisterFormsUnit(TClassRegistry& r);     // TScrollingWinControl, TForm, TScrollBox
void RegisterStdCtrlsUnit(TClassRegistry& r);  // labels, edits, buttons, check boxes, combo and list boxes
void RegisterSpinUnit(TClassRegistry& r);      // TSpinEdit
void RegisterButtonsUnit(TClassRegistry& r);   // TBitBtn
void RegisterExtCtrlsUnit(TClassRegistry& r);  // TPanel, TBevel, TSplitter, TImage, TTimer
void RegisterComCtrlsUnit(TClassRegistry& r);  // TPageControl, TTabSheet, TProgressBar, TAnimate
void RegisterMenusUnit(TClassRegistry& r);     // TMenu, TMainMenu, TPopupMenu, TMenuItem
void RegisterFileCtrlUnit(TClassRegistry& r);  // the drive, folder, file and filter controls
void RegisterChartUnit(TClassRegistry& r);     // TChart, TChartSeries, TPieSeries

}  // namespace vcl
