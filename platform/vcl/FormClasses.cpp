// The table of the component classes that form descriptions may name, the
// value conversions that the units' registrations share, and the reading
// context that applies the properties.
#include "platform/vcl/FormClasses.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace vcl {

namespace {

// Turns parsed property values into calls on live components. The registry is built on the first
// lookup; FindProperty then walks a class and its bases to a setter, and the setter converts the
// value with the As... functions, which raise TValueError through BadValue. SetProperty adds
// resource, line, class and property to that reason and raises EReadError. A reading context is
// used in a fixed order: BeginObject without an enclosing object for the root, then objects and
// properties as the text brings them, then Finish. References between components wait in
// FReferences until Finish, when all components exist.
const TNames& ColorNames() {
  static const TNames names = {
      {"clBlack", clBlack},
      {"clMaroon", clMaroon},
      {"clGreen", clGreen},
      {"clOlive", clOlive},
      {"clNavy", clNavy},
      {"clPurple", clPurple},
      {"clTeal", clTeal},
      {"clGray", clGray},
      {"clSilver", clSilver},
      {"clRed", clRed},
      {"clLime", clLime},
      {"clYellow", clYellow},
      {"clBlue", clBlue},
      {"clFuchsia", clFuchsia},
      {"clAqua", clAqua},
      {"clWhite", clWhite},
      {"clLtGray", clSilver},
      {"clDkGray", clGray},
      {"clMoneyGreen", 0xC0DCC0},
      {"clSkyBlue", 0xF0CAA6},
      {"clCream", 0xF0FBFF},
      {"clMedGray", 0xA4A0A0},
      {"clScrollBar", clScrollBar},
      {"clBackground", clBackground},
      {"clActiveCaption", clActiveCaption},
      {"clInactiveCaption", clInactiveCaption},
      {"clMenu", clMenu},
      {"clWindow", clWindow},
      {"clWindowFrame", clWindowFrame},
      {"clMenuText", clMenuText},
      {"clWindowText", clWindowText},
      {"clCaptionText", clCaptionText},
      {"clActiveBorder", clActiveBorder},
      {"clInactiveBorder", clInactiveBorder},
      {"clAppWorkSpace", clAppWorkSpace},
      {"clHighlight", clHighlight},
      {"clHighlightText", clHighlightText},
      {"clBtnFace", clBtnFace},
      {"clBtnShadow", clBtnShadow},
      {"clGrayText", clGrayText},
      {"clBtnText", clBtnText},
      {"clInactiveCaptionText", clInactiveCaptionText},
      {"clBtnHighlight", clBtnHighlight},
      {"cl3DDkShadow", SystemColor(21)},
      {"cl3DLight", SystemColor(22)},
      {"clInfoText", clInfoText},
      {"clInfoBk", clInfoBk},
      {"clHotLight", SystemColor(26)},
      {"clGradientActiveCaption", SystemColor(27)},
      {"clGradientInactiveCaption", SystemColor(28)},
      {"clMenuHighlight", SystemColor(29)},
      {"clMenuBar", SystemColor(30)},
      {"clNone", clNone},
      {"clDefault", clDefault},
  };
  return names;
}

}  // namespace

// ---------------------------------------------------------------------------
// Value conversions

void BadValue(const std::string& reason) { throw TValueError{reason}; }

std::int64_t AsIntIn(const TDfmValue& v, std::int64_t low, std::int64_t high) {
  if (v.Kind != TDfmValue::vkInteger) BadValue("an integer expected");
  // A literal beyond 64 bits arrives with Integer 0, which would pass a range such as 0..255, so
  // the flag is tested before the bounds. The message quotes v.Text because the number itself is
  // lost by then.
  if (v.OutOfRange || v.Integer < low || v.Integer > high)
    BadValue("the integer " + v.Text + " is out of the range " + std::to_string(low) + ".." + std::to_string(high));
  return v.Integer;
}

bool AsBool(const TDfmValue& v) {
  if (v.Kind == TDfmValue::vkIdent) {
    if (rtl::SameText(v.Text, "True")) return true;
    if (rtl::SameText(v.Text, "False")) return false;
  }
  BadValue("True or False expected");
}

std::string AsString(const TDfmValue& v) {
  if (v.Kind != TDfmValue::vkString) BadValue("a string expected");
  return v.Text;
}

namespace {

int NameValue(const std::string& name, const TNames& names) {
  // A scan in table order: with a name listed twice the first entry wins, while two names may
  // share a value, as clLtGray and clSilver do.
  for (const auto& [n, value] : names)
    if (rtl::SameText(n, name)) return value;
  BadValue("unknown value " + name);
}

}  // namespace

int AsEnum(const TDfmValue& v, const TNames& names) {
  if (v.Kind != TDfmValue::vkIdent) BadValue("an identifier expected");
  return NameValue(v.Text, names);
}

unsigned AsSet(const TDfmValue& v, const TNames& names) {
  if (v.Kind != TDfmValue::vkSet) BadValue("a set [..] expected");
  unsigned bits = 0;
  for (const auto& item : v.Items) {
    if (item.Kind != TDfmValue::vkIdent) BadValue("a set element must be an identifier");
    // The table must give bit masks, not ordinals: names worth 1 and 4 make 5. A repeated name
    // changes nothing, and an empty set leaves 0.
    bits |= static_cast<unsigned>(NameValue(item.Text, names));
  }
  return bits;
}

std::vector<std::string> AsStrings(const TDfmValue& v) {
  if (v.Kind != TDfmValue::vkList) BadValue("a list ( ... ) of strings expected");
  std::vector<std::string> lines;
  for (const auto& item : v.Items) lines.push_back(AsString(item));
  return lines;
}

TColor AsColor(const TDfmValue& v) { return AsIdentOrInt<TColor>(v, ColorNames()); }

const TNames& AlignmentNames() {
  // Setters made by Enum, EnumOrInt and Set capture a reference to their table, not a copy. The
  // table therefore has to stay alive as long as they are used, which a static does and a local
  // vector would not.
  static const TNames names = {
      {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};
  return names;
}

const TNames& BorderNames() {
  static const TNames names = {{"bsNone", bsNone}, {"bsSingle", bsSingle}};
  return names;
}

// ---------------------------------------------------------------------------
// The table of classes

TClassDef& TClassRegistry::NewClass(const std::string& name, const std::string& base) {
  auto def = std::make_unique<TClassDef>();
  def->Name = name;
  if (!base.empty()) {
    def->Base = Find(base);
    if (def->Base == nullptr) throw std::logic_error("the base class " + base + " of " + name + " is not registered");
  }
  // The definition lives on the heap, so this reference and the Base pointers of derived classes
  // stay valid while the map grows and when the finished registry is moved.
  TClassDef& ref = *def;
  // A name is to be registered once: a second registration would destroy the first definition and
  // leave Base pointers to it dangling.
  FClasses[rtl::UpperCase(name)] = std::move(def);
  return ref;
}

const TClassDef* TClassRegistry::Find(const std::string& name) const {
  const auto it = FClasses.find(rtl::UpperCase(name));
  return it == FClasses.end() ? nullptr : it->second.get();
}

namespace {

TClassRegistry BuildRegistry() {
  TClassRegistry r;
  RegisterClassesUnit(r);
  RegisterControlsUnit(r);
  RegisterFormsUnit(r);
  RegisterStdCtrlsUnit(r);
  RegisterSpinUnit(r);
  RegisterButtonsUnit(r);
  RegisterExtCtrlsUnit(r);
  RegisterComCtrlsUnit(r);
  RegisterMenusUnit(r);
  RegisterFileCtrlUnit(r);
  RegisterChartUnit(r);
  return r;
}

const TClassRegistry& Registry() {
  // Built by the first lookup and constant afterwards, so pointers to definitions and setters may
  // be kept. A base registered too late surfaces here as std::logic_error.
  static const TClassRegistry registry = BuildRegistry();
  return registry;
}

void RealignTree(TWinControl* control) {
  // Top-down: a control is realigned before the windowed controls inside it, so they start from
  // the bounds that it has given them.
  control->Realign();
  for (int i = 0; i < control->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(control->Controls(i))) RealignTree(w);
}

}  // namespace

const TClassDef* FindClassDef(const std::string& name) { return Registry().Find(name); }

const TPropertySetter* FindProperty(const TClassDef* def, const std::string& name, bool& ignored) {
  ignored = false;
  const std::string key = rtl::UpperCase(name);
  // The derived class is searched completely, wildcards included, before its base. A "Font.*"
  // entry in a class thus hides an exact "Font.Name" of its base, while within one class the exact
  // name wins.
  for (const TClassDef* d = def; d != nullptr; d = d->Base) {
    const auto it = d->Properties.find(key);
    if (it != d->Properties.end()) return &it->second;
    // "Glyph.*" takes every sub-property of Glyph.
    for (std::size_t dot = key.rfind('.'); dot != std::string::npos && dot > 0; dot = key.rfind('.', dot - 1)) {
      // Prefixes are tried from the longest: for A.B.C the keys are "A.B.*" and then "A.*". A dot
      // at position 0 ends the loop, since dot - 1 would wrap around.
      const auto wild = d->Properties.find(key.substr(0, dot) + ".*");
      if (wild != d->Properties.end()) return &wild->second;
    }
  }
  for (const TClassDef* d = def; d != nullptr; d = d->Base)
    if (d->AcceptAnyProperty) ignored = true;
  return nullptr;
}

// ---------------------------------------------------------------------------
// TReadContext

TReadContext::TReadContext(std::string resource, TCustomForm* root, const TPublishedTable* table, bool checkOnly)
    : FResource(std::move(resource)), FRoot(root), FTable(table), FCheckOnly(checkOnly) {}

// Builds messages such as MAIN(12): TLabel.Caption: a string expected. A line of 0 leaves out the
// parentheses, and outside an object the class part is missing too.
void TReadContext::Fail(int line, const std::string& reason) const {
  std::string message = FResource;
  if (line > 0) message += "(" + rtl::IntToStr(line) + ")";
  message += ": ";
  if (!FCurrentClass.empty()) {
    message += FCurrentClass;
    if (!FCurrentProperty.empty()) message += "." + FCurrentProperty;
    message += ": ";
  }
  throw EReadError(message + reason);
}

TComponent* TReadContext::BeginObject(TComponent* enclosing, const std::string& name, const std::string& className,
                                      int line) {
  FCurrentClass = className;
  FCurrentProperty.clear();
  if (enclosing == nullptr) {
    // Kept as the description has it. The form may be renamed below, yet references to this name
    // must still find it in Finish.
    FRootName = name;
    FRootClass = className;
    if (!FCheckOnly && !rtl::SameText(className, FRoot->ClassName()))
      Fail(line, "the description is of class " + className + ", the form is a " + FRoot->ClassName());
    FRoot->SetLoading(true);
    // A form of the same name that its owner still holds (one released but
    // not yet freed) keeps its name; the new one becomes Name_1, Name_2, ...
    std::string unique = name;
    if (!name.empty() && FRoot->Owner() != nullptr) {
      // Finding the form itself is no clash. If others hold Main and Main_1, i goes up to 2 and
      // the form becomes Main_2.
      for (int i = 1; FRoot->Owner()->FindComponent(unique) != nullptr &&
                      FRoot->Owner()->FindComponent(unique) != FRoot;
           ++i)
        unique = name + "_" + rtl::IntToStr(i);
    }
    try {
      FRoot->SetName(unique);
    } catch (const EComponentError& e) {
      Fail(line, e.Message());
    }
    FCreated.push_back(FRoot);
    FComponentList.push_back(name + ": " + className);
    return FRoot;
  }
  const TClassDef* def = FindClassDef(className);
  if (def == nullptr || !def->Create) Fail(line, "unknown class");
  // The root owns the component however deep it is nested. This lets FRoot->FindComponent reach it
  // by name in Finish, and it leaves the component with an owner if a later step here fails.
  TComponent* component = def->Create(FRoot);
  component->SetLoading(true);
  FCreated.push_back(component);
  FClassOf[component] = className;
  try {
    component->SetName(name);
  } catch (const EComponentError& e) {
    Fail(line, e.Message());
  }
  // Ownership is settled above; this gives the component its parent, menu or chart. It happens
  // before the first property is applied, so setters already see the parent.
  if (auto* control = dynamic_cast<TControl*>(component)) {
    auto* parent = dynamic_cast<TWinControl*>(enclosing);
    if (parent == nullptr) Fail(line, "a control must lie inside a windowed control");
    control->SetParent(parent);
  } else if (auto* item = dynamic_cast<TMenuItem*>(component)) {
    if (auto* menu = dynamic_cast<TMenu*>(enclosing))
      menu->Items()->Add(item);
    else if (auto* parentItem = dynamic_cast<TMenuItem*>(enclosing))
      parentItem->Add(item);
    else
      Fail(line, "a menu item must lie inside a menu or a menu item");
  } else if (auto* series = dynamic_cast<TChartSeries*>(component)) {
    if (auto* chart = dynamic_cast<TChart*>(enclosing)) chart->AddSeries(series);
  }
  if (FTable != nullptr && !name.empty()) {
    if (const TPublishedField* field = FTable->FindField(name)) {
      if (!field->Assign(FRoot, component))
        Fail(line, "the published field " + field->Name + " of " + FTable->ClassName() + " does not take a " +
                       className);
    }
  }
  FComponentList.push_back(name + ": " + className);
  return component;
}

void TReadContext::EndObject(TComponent*) {
  FCurrentClass.clear();
  FCurrentProperty.clear();
}

void TReadContext::SetProperty(TComponent* component, const std::string& className, const TDfmValue& value) {
  FCurrentClass = className;
  FCurrentProperty = value.Name;
  // The root may be of a form class that is not in the table, so it takes the properties of TForm.
  const TClassDef* def = component == FRoot ? FindClassDef("TForm") : FindClassDef(className);
  bool ignored = false;
  const TPropertySetter* setter = FindProperty(def, value.Name, ignored);
  if (setter == nullptr) {
    if (ignored) return;
    Fail(value.Line, "unknown property");
  }
  try {
    (*setter)(component, value, *this);
  } catch (const TValueError& e) {
    Fail(value.Line, e.Reason);
  } catch (const EReadError&) {
    // Such an error already names its place; letting it pass unchanged keeps the place from being
    // added twice.
    throw;
  } catch (const rtl::Exception& e) {
    Fail(value.Line, e.Message());
  }
  FCurrentProperty.clear();
}

void TReadContext::AddReference(TComponent* component, const TDfmValue& value,
                                std::function<bool(TComponent* target)> apply) {
  if (value.Kind != TDfmValue::vkIdent) BadValue("a component name expected");
  // The target may be declared further down, so its name is stored with the class, property and
  // line, which will have moved on when Finish runs. The closures that Ref passes refer to the
  // component, which must live until then.
  FReferences.push_back({component, FCurrentClass, FCurrentProperty, value.Text, value.Line, std::move(apply)});
}

void TReadContext::BindEvent(TComponent* component, const TDfmValue& value, std::type_index signature,
                             const std::function<void(const std::any& handler)>& assign) {
  if (value.Kind != TDfmValue::vkIdent) BadValue("a handler name expected");
  TRecordedHandler h;
  h.Component = component == FRoot ? FRootName : component->Name();
  h.ComponentClass = FCurrentClass;
  h.Event = FCurrentProperty;
  h.Handler = value.Text;
  h.Line = value.Line;
  // Recorded before the lookups, so the checking mode lists the handler although no form class is
  // there to supply it.
  FHandlers.push_back(h);
  if (FCheckOnly) return;
  if (FTable == nullptr) BadValue("unknown handler " + value.Text + " (the form class publishes no handlers)");
  const TPublishedMethod* method = FTable->FindMethod(value.Text);
  if (method == nullptr) BadValue("unknown handler " + value.Text);
  // Signatures must be identical, not just convertible: the setters of Event use std::any_cast,
  // which throws on another type.
  if (method->Signature != signature) BadValue("the handler " + value.Text + " does not have the signature of the event");
  std::any handler = method->Bind(FRoot);
  if (!handler.has_value()) BadValue("the handler " + value.Text + " belongs to another class");
  assign(handler);
}

void TReadContext::Finish() {
  for (const auto& ref : FReferences) {
    FCurrentClass = ref.ClassName;
    FCurrentProperty = ref.Property;
    // The root is compared by its name in the description, because FindComponent looks among the
    // components it owns and the form may have been renamed.
    TComponent* target = rtl::SameText(ref.Target, FRootName) ? FRoot : FRoot->FindComponent(ref.Target);
    if (target == nullptr) Fail(ref.Line, "unknown component " + ref.Target);
    bool applied = false;
    try {
      applied = ref.Apply(target);
    } catch (const rtl::Exception& e) {
      Fail(ref.Line, e.Message());
    }
    if (!applied) Fail(ref.Line, ref.Target + " is not of the class this property takes");
  }
  FCurrentClass.clear();
  FCurrentProperty.clear();
  if (!FCheckOnly && FTable != nullptr) {
    for (const auto& field : FTable->Fields())
      if (FRoot->FindComponent(field.Name) == nullptr)
        Fail(0, "the published field " + field.Name + " of " + FTable->ClassName() + " has no component");
  }
  // Runs in creation order, the root first and a parent before its children, and after the
  // references, so Loaded finds linked components in place.
  for (auto* c : FCreated) c->Loaded();
  RealignTree(FRoot);
}

}  // namespace vcl
