// The component classes that form descriptions may name, their properties,
// and the reading context that applies them.
#include "platform/vcl/FormClasses.h"

#include <memory>
#include <utility>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {

namespace {

using TNames = std::vector<std::pair<std::string, int>>;

[[noreturn]] void Bad(const std::string& reason) { throw TValueError{reason}; }

std::int64_t AsInt(const TDfmValue& v) {
  if (v.Kind != TDfmValue::vkInteger) Bad("an integer expected");
  return v.Integer;
}

bool AsBool(const TDfmValue& v) {
  if (v.Kind == TDfmValue::vkIdent) {
    if (rtl::SameText(v.Text, "True")) return true;
    if (rtl::SameText(v.Text, "False")) return false;
  }
  Bad("True or False expected");
}

std::string AsString(const TDfmValue& v) {
  if (v.Kind != TDfmValue::vkString) Bad("a string expected");
  return v.Text;
}

int NameValue(const std::string& name, const TNames& names) {
  for (const auto& [n, value] : names)
    if (rtl::SameText(n, name)) return value;
  Bad("unknown value " + name);
}

int AsEnum(const TDfmValue& v, const TNames& names) {
  if (v.Kind != TDfmValue::vkIdent) Bad("an identifier expected");
  return NameValue(v.Text, names);
}

// An identifier of the table or an integer.
int AsIdentOrInt(const TDfmValue& v, const TNames& names) {
  if (v.Kind == TDfmValue::vkInteger) return static_cast<int>(v.Integer);
  return AsEnum(v, names);
}

unsigned AsSet(const TDfmValue& v, const TNames& names) {
  if (v.Kind != TDfmValue::vkSet) Bad("a set [..] expected");
  unsigned bits = 0;
  for (const auto& item : v.Items) {
    if (item.Kind != TDfmValue::vkIdent) Bad("a set element must be an identifier");
    bits |= static_cast<unsigned>(NameValue(item.Text, names));
  }
  return bits;
}

std::vector<std::string> AsStrings(const TDfmValue& v) {
  if (v.Kind != TDfmValue::vkList) Bad("a list ( ... ) of strings expected");
  std::vector<std::string> lines;
  for (const auto& item : v.Items) lines.push_back(AsString(item));
  return lines;
}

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

TColor AsColor(const TDfmValue& v) { return static_cast<TColor>(AsIdentOrInt(v, ColorNames())); }

const TNames kCursors = {
    {"crDefault", crDefault},   {"crNone", crNone},         {"crArrow", crArrow},       {"crCross", crCross},
    {"crIBeam", crIBeam},       {"crSizeNESW", crSizeNESW}, {"crSizeNS", crSizeNS},     {"crSizeNWSE", crSizeNWSE},
    {"crSizeWE", crSizeWE},     {"crUpArrow", crUpArrow},   {"crHourGlass", crHourGlass}, {"crDrag", crDrag},
    {"crNoDrop", crNoDrop},     {"crHSplit", crHSplit},     {"crVSplit", crVSplit},     {"crMultiDrag", crMultiDrag},
    {"crSQLWait", crSQLWait},   {"crNo", crNo},             {"crAppStart", crAppStart}, {"crHelp", crHelp},
    {"crHandPoint", crHandPoint}, {"crSizeAll", crSizeAll}, {"crSize", crSizeAll},
};
const TNames kCharsets = {
    {"ANSI_CHARSET", 0},        {"DEFAULT_CHARSET", 1},     {"SYMBOL_CHARSET", 2},     {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},  {"HANGEUL_CHARSET", 129},   {"JOHAB_CHARSET", 130},    {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},    {"ARABIC_CHARSET", 178},    {"BALTIC_CHARSET", 186},   {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},      {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};
const TNames kFontStyles = {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline},
                            {"fsStrikeOut", fsStrikeOut}};
const TNames kFontPitch = {{"fpDefault", 0}, {"fpVariable", 1}, {"fpFixed", 2}};
const TNames kAligns = {{"alNone", alNone}, {"alTop", alTop},     {"alBottom", alBottom},
                        {"alLeft", alLeft}, {"alRight", alRight}, {"alClient", alClient}};
const TNames kAnchors = {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}};
const TNames kFormBorders = {{"bsNone", bsNone},     {"bsSingle", bsSingle},         {"bsSizeable", bsSizeable},
                             {"bsDialog", bsDialog}, {"bsToolWindow", bsToolWindow}, {"bsSizeToolWin", bsSizeToolWin}};
const TNames kBorders = {{"bsNone", bsNone}, {"bsSingle", bsSingle}};
const TNames kBorderIcons = {{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize}, {"biMaximize", biMaximize},
                             {"biHelp", biHelp}};
const TNames kPositions = {{"poDesigned", poDesigned},           {"poDefault", poDefault},
                           {"poDefaultPosOnly", poDefaultPosOnly}, {"poDefaultSizeOnly", poDefaultSizeOnly},
                           {"poScreenCenter", poScreenCenter},   {"poDesktopCenter", poDesktopCenter},
                           {"poMainFormCenter", poMainFormCenter}, {"poOwnerFormCenter", poOwnerFormCenter}};
const TNames kFormStyles = {{"fsNormal", fsNormal}, {"fsMDIChild", fsMDIChild}, {"fsMDIForm", fsMDIForm},
                            {"fsStayOnTop", fsStayOnTop}};
const TNames kWindowStates = {{"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}};
const TNames kAlignments = {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify},
                            {"taCenter", taCenter}};
const TNames kLeftRight = {{"taLeftJustify", taLeftSide}, {"taRightJustify", taRightSide}};
const TNames kLayouts = {{"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}};
const TNames kBevelCuts = {{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised},
                           {"bvSpace", bvSpace}};
const TNames kBevelShapes = {{"bsBox", bsBox},           {"bsFrame", bsFrame},         {"bsTopLine", bsTopLine},
                             {"bsBottomLine", bsBottomLine}, {"bsLeftLine", bsLeftLine}, {"bsRightLine", bsRightLine},
                             {"bsSpacer", bsSpacer}};
const TNames kBevelStyles = {{"bsLowered", bsLowered}, {"bsRaised", bsRaised}};
const TNames kModalResults = {{"mrNone", mrNone},   {"mrOk", mrOk},       {"mrCancel", mrCancel},
                              {"mrAbort", mrAbort}, {"mrRetry", mrRetry}, {"mrIgnore", mrIgnore},
                              {"mrYes", mrYes},     {"mrNo", mrNo},       {"mrAll", mrAll},
                              {"mrNoToAll", mrNoToAll}, {"mrYesToAll", mrYesToAll}};
const TNames kBitBtnKinds = {{"bkCustom", bkCustom}, {"bkHelp", bkHelp},   {"bkOK", bkOK},     {"bkCancel", bkCancel},
                             {"bkAbort", bkAbort},   {"bkRetry", bkRetry}, {"bkIgnore", bkIgnore}, {"bkYes", bkYes},
                             {"bkNo", bkNo},         {"bkClose", bkClose}, {"bkAll", bkAll}};
const TNames kButtonLayouts = {{"blGlyphLeft", blGlyphLeft}, {"blGlyphRight", blGlyphRight},
                               {"blGlyphTop", blGlyphTop}, {"blGlyphBottom", blGlyphBottom}};
const TNames kButtonStyles = {{"bsAutoDetect", bsAutoDetect}, {"bsWin31", bsWin31}, {"bsNew", bsNew}};
const TNames kCheckStates = {{"cbUnchecked", cbUnchecked}, {"cbChecked", cbChecked}, {"cbGrayed", cbGrayed}};
const TNames kComboStyles = {{"csDropDown", csDropDown},           {"csSimple", csSimple},
                             {"csDropDownList", csDropDownList},   {"csOwnerDrawFixed", csOwnerDrawFixed},
                             {"csOwnerDrawVariable", csOwnerDrawVariable}};
const TNames kCharCases = {{"ecNormal", ecNormal}, {"ecUpperCase", ecUpperCase}, {"ecLowerCase", ecLowerCase}};
const TNames kScrollStyles = {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical},
                              {"ssBoth", ssBoth}};
const TNames kStaticBorders = {{"sbsNone", sbsNone}, {"sbsSingle", sbsSingle}, {"sbsSunken", sbsSunken}};
const TNames kTabPositions = {{"tpTop", tpTop}, {"tpBottom", tpBottom}, {"tpLeft", tpLeft}, {"tpRight", tpRight}};
const TNames kTabStyles = {{"tsTabs", tsTabs}, {"tsButtons", tsButtons}, {"tsFlatButtons", tsFlatButtons}};
const TNames kOrientations = {{"pbHorizontal", pbHorizontal}, {"pbVertical", pbVertical}};
const TNames kCommonAvis = {{"aviNone", aviNone},         {"aviFindFolder", aviFindFolder},
                            {"aviFindFile", aviFindFile}, {"aviFindComputer", aviFindComputer},
                            {"aviCopyFiles", aviCopyFiles}, {"aviCopyFile", aviCopyFile},
                            {"aviRecycleFile", aviRecycleFile}, {"aviEmptyRecycle", aviEmptyRecycle},
                            {"aviDeleteFile", aviDeleteFile}};
const TNames kTextCases = {{"tcLowerCase", tcLowerCase}, {"tcUpperCase", tcUpperCase}};
const TNames kResizeStyles = {{"rsNone", rsNone}, {"rsLine", rsLine}, {"rsUpdate", rsUpdate}, {"rsPattern", rsPattern}};
const TNames kPopupAlignments = {{"paLeft", paLeft}, {"paRight", paRight}, {"paCenter", paCenter}};

template <class C>
C& Cast(TComponent* c) {
  auto* typed = dynamic_cast<C*>(c);
  if (typed == nullptr) Bad("the component has another class");
  return *typed;
}

// Registration of one class's properties.
template <class C>
class TDef {
 public:
  explicit TDef(TClassDef& def) : FDef(def) {}

  TDef& Prop(const std::string& name, std::function<void(C&, const TDfmValue&, TReadContext&)> f) {
    FDef.Properties[rtl::UpperCase(name)] = [f](TComponent* c, const TDfmValue& v, TReadContext& ctx) {
      f(Cast<C>(c), v, ctx);
    };
    return *this;
  }
  // Accepted and not used ("Glyph.*" also takes every sub-property).
  TDef& Ignore(const std::string& name) {
    FDef.Properties[rtl::UpperCase(name)] = [](TComponent*, const TDfmValue&, TReadContext&) {};
    return *this;
  }
  template <class B, class A>
  TDef& Int(const std::string& name, void (B::*set)(A)) {
    return Prop(name, [set](C& c, const TDfmValue& v, TReadContext&) { (c.*set)(static_cast<A>(AsInt(v))); });
  }
  template <class B>
  TDef& Bool(const std::string& name, void (B::*set)(bool)) {
    return Prop(name, [set](C& c, const TDfmValue& v, TReadContext&) { (c.*set)(AsBool(v)); });
  }
  template <class B>
  TDef& Str(const std::string& name, void (B::*set)(const std::string&)) {
    return Prop(name, [set](C& c, const TDfmValue& v, TReadContext&) { (c.*set)(AsString(v)); });
  }
  template <class B, class E>
  TDef& Enum(const std::string& name, void (B::*set)(E), const TNames& names) {
    return Prop(name, [set, &names](C& c, const TDfmValue& v, TReadContext&) {
      (c.*set)(static_cast<E>(AsEnum(v, names)));
    });
  }
  template <class B, class E>
  TDef& EnumOrInt(const std::string& name, void (B::*set)(E), const TNames& names) {
    return Prop(name, [set, &names](C& c, const TDfmValue& v, TReadContext&) {
      (c.*set)(static_cast<E>(AsIdentOrInt(v, names)));
    });
  }
  template <class B, class S>
  TDef& Set(const std::string& name, void (B::*set)(S), const TNames& names) {
    return Prop(name, [set, &names](C& c, const TDfmValue& v, TReadContext&) {
      (c.*set)(static_cast<S>(AsSet(v, names)));
    });
  }
  template <class B>
  TDef& Color(const std::string& name, void (B::*set)(TColor)) {
    return Prop(name, [set](C& c, const TDfmValue& v, TReadContext&) { (c.*set)(AsColor(v)); });
  }
  template <class B>
  TDef& Strings(const std::string& name, TStrings* (B::*get)() const) {
    return Prop(name, [get](C& c, const TDfmValue& v, TReadContext&) {
      TStrings* list = (c.*get)();
      list->BeginUpdate();
      list->Clear();
      list->AddStrings(AsStrings(v));
      list->EndUpdate();
    });
  }
  template <class B, class F>
  TDef& Event(const std::string& name, F B::*member) {
    return Prop(name, [member](C& c, const TDfmValue& v, TReadContext& ctx) {
      ctx.BindEvent(&c, v, std::type_index(typeid(F)),
                    [&c, member](const std::any& handler) { c.*member = std::any_cast<F>(handler); });
    });
  }
  template <class B, class T>
  TDef& Ref(const std::string& name, void (B::*set)(T*)) {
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

struct TRegistry {
  std::map<std::string, std::unique_ptr<TClassDef>> Classes;

  template <class C>
  TDef<C> Add(const std::string& name, const std::string& base, bool creatable = true) {
    auto def = std::make_unique<TClassDef>();
    def->Name = name;
    if (!base.empty()) def->Base = Classes.at(rtl::UpperCase(base)).get();
    if constexpr (!std::is_abstract_v<C>) {
      if (creatable) def->Create = [](TComponent* owner) -> TComponent* { return new C(owner); };
    }
    TClassDef& ref = *def;
    Classes[rtl::UpperCase(name)] = std::move(def);
    return TDef<C>(ref);
  }
};

void FontProperties(TDef<TControl>& d) {
  d.Prop("Font.Charset", [](TControl& c, const TDfmValue& v, TReadContext&) {
     c.Font()->SetCharset(static_cast<TFontCharset>(AsIdentOrInt(v, kCharsets)));
   })
      .Prop("Font.Color", [](TControl& c, const TDfmValue& v, TReadContext&) { c.Font()->SetColor(AsColor(v)); })
      .Prop("Font.Height",
            [](TControl& c, const TDfmValue& v, TReadContext&) { c.Font()->SetHeight(static_cast<int>(AsInt(v))); })
      .Prop("Font.Size",
            [](TControl& c, const TDfmValue& v, TReadContext&) { c.Font()->SetSize(static_cast<int>(AsInt(v))); })
      .Prop("Font.Name", [](TControl& c, const TDfmValue& v, TReadContext&) { c.Font()->SetName(AsString(v)); })
      .Prop("Font.Style",
            [](TControl& c, const TDfmValue& v, TReadContext&) { c.Font()->SetStyle(AsSet(v, kFontStyles)); })
      .Prop("Font.Pitch", [](TControl&, const TDfmValue& v, TReadContext&) { AsEnum(v, kFontPitch); });
}

TRegistry BuildRegistry() {
  TRegistry r;
  r.Add<TComponent>("TComponent", "", false)
      .Prop("Tag", [](TComponent& c, const TDfmValue& v, TReadContext&) { c.SetTag(static_cast<int>(AsInt(v))); })
      .Ignore("Left")  // design-time place of a component without a window
      .Ignore("Top")
      .Ignore("DesignInfo");

  auto control = r.Add<TControl>("TControl", "TComponent", false);
  control.Int("Left", &TControl::SetLeft)
      .Int("Top", &TControl::SetTop)
      .Int("Width", &TControl::SetWidth)
      .Int("Height", &TControl::SetHeight)
      .Int("ClientWidth", &TControl::SetClientWidth)
      .Int("ClientHeight", &TControl::SetClientHeight)
      .Enum("Align", &TControl::SetAlign, kAligns)
      .Set("Anchors", &TControl::SetAnchors, kAnchors)
      .Str("Caption", &TControl::SetCaption)
      .Color("Color", &TControl::SetColor)
      .Bool("ParentColor", &TControl::SetParentColor)
      .Bool("ParentFont", &TControl::SetParentFont)
      .Str("Hint", &TControl::SetHint)
      .Bool("ShowHint", &TControl::SetShowHint)
      .Bool("ParentShowHint", &TControl::SetParentShowHint)
      .EnumOrInt("Cursor", &TControl::SetCursor, kCursors)
      .Bool("Visible", &TControl::SetVisible)
      .Bool("Enabled", &TControl::SetEnabled)
      .Bool("AutoSize", &TControl::SetAutoSize)
      .Ref("PopupMenu", &TControl::SetPopupMenu)
      .Event("OnClick", &TControl::OnClick)
      .Event("OnDblClick", &TControl::OnDblClick)
      .Event("OnResize", &TControl::OnResize)
      .Event("OnMouseMove", &TControl::OnMouseMove)
      .Event("OnMouseDown", &TControl::OnMouseDown)
      .Event("OnMouseUp", &TControl::OnMouseUp)
      .Ignore("Constraints.*")
      .Ignore("DragCursor")
      .Ignore("DragKind")
      .Ignore("DragMode")
      .Ignore("BiDiMode")
      .Ignore("ParentBiDiMode")
      .Ignore("Ctl3D")
      .Ignore("ParentCtl3D")
      .Ignore("HelpContext")
      .Ignore("HelpKeyword")
      .Ignore("HelpType")
      .Ignore("ImeMode")
      .Ignore("ImeName")
      .Ignore("DesignSize")
      .Ignore("ExplicitLeft")
      .Ignore("ExplicitTop")
      .Ignore("ExplicitWidth")
      .Ignore("ExplicitHeight");
  FontProperties(control);

  r.Add<TWinControl>("TWinControl", "TControl", false)
      .Int("TabOrder", &TWinControl::SetTabOrder)
      .Bool("TabStop", &TWinControl::SetTabStop)
      .Event("OnEnter", &TWinControl::OnEnter)
      .Event("OnExit", &TWinControl::OnExit)
      .Event("OnKeyPress", &TWinControl::OnKeyPress)
      .Event("OnKeyDown", &TWinControl::OnKeyDown)
      .Event("OnKeyUp", &TWinControl::OnKeyUp)
      .Ignore("UseDockManager")
      .Ignore("DockSite");

  r.Add<TScrollingWinControl>("TScrollingWinControl", "TWinControl", false)
      .Bool("AutoScroll", &TScrollingWinControl::SetAutoScroll)
      .Ignore("HorzScrollBar.*")
      .Ignore("VertScrollBar.*");

  r.Add<TForm>("TForm", "TScrollingWinControl", false)
      .Enum("BorderStyle", &TCustomForm::SetBorderStyle, kFormBorders)
      .Set("BorderIcons", &TCustomForm::SetBorderIcons, kBorderIcons)
      .Enum("Position", &TCustomForm::SetPosition, kPositions)
      .Enum("FormStyle", &TCustomForm::SetFormStyle, kFormStyles)
      .Enum("WindowState", &TCustomForm::SetWindowState, kWindowStates)
      .Bool("KeyPreview", &TCustomForm::SetKeyPreview)
      .Bool("Scaled", &TCustomForm::SetScaled)
      .Ref("Menu", &TCustomForm::SetMenu)
      .Ref("ActiveControl", &TCustomForm::SetActiveControl)
      .Event("OnCreate", &TCustomForm::OnCreate)
      .Event("OnDestroy", &TCustomForm::OnDestroy)
      .Event("OnShow", &TCustomForm::OnShow)
      .Event("OnHide", &TCustomForm::OnHide)
      .Event("OnActivate", &TCustomForm::OnActivate)
      .Event("OnDeactivate", &TCustomForm::OnDeactivate)
      .Event("OnClose", &TCustomForm::OnClose)
      .Event("OnCloseQuery", &TCustomForm::OnCloseQuery)
      // A form is shown by ShowModal, never by its description.
      .Ignore("Visible")
      .Ignore("OldCreateOrder")
      .Ignore("PixelsPerInch")
      .Ignore("TextHeight")
      .Ignore("PrintScale")
      .Ignore("DefaultMonitor")
      .Ignore("HelpFile")
      .Ignore("Icon.*");

  r.Add<TScrollBox>("TScrollBox", "TScrollingWinControl").Enum("BorderStyle", &TScrollBox::SetBorderStyle, kBorders);

  r.Add<TLabel>("TLabel", "TControl")
      .Enum("Alignment", &TCustomLabel::SetAlignment, kAlignments)
      .Enum("Layout", &TCustomLabel::SetLayout, kLayouts)
      .Bool("WordWrap", &TCustomLabel::SetWordWrap)
      .Bool("Transparent", &TCustomLabel::SetTransparent)
      .Ref("FocusControl", &TCustomLabel::SetFocusControl)
      .Ignore("ShowAccelChar");

  r.Add<TStaticText>("TStaticText", "TWinControl")
      .Enum("Alignment", &TStaticText::SetAlignment, kAlignments)
      .Enum("BorderStyle", &TStaticText::SetBorderStyle, kStaticBorders)
      .Ignore("ShowAccelChar");

  r.Add<TCustomEdit>("TCustomEdit", "TWinControl", false)
      .Str("Text", &TCustomEdit::SetText)
      .Int("MaxLength", &TCustomEdit::SetMaxLength)
      .Bool("ReadOnly", &TCustomEdit::SetReadOnly)
      .Enum("CharCase", &TCustomEdit::SetCharCase, kCharCases)
      .Prop("PasswordChar",
            [](TCustomEdit& c, const TDfmValue& v, TReadContext&) {
              const std::string s = AsString(v);
              c.SetPasswordChar(s.empty() ? '\0' : s[0]);
            })
      .Bool("AutoSelect", &TCustomEdit::SetAutoSelect)
      .Enum("BorderStyle", &TCustomEdit::SetBorderStyle, kBorders)
      .Event("OnChange", &TCustomEdit::OnChange)
      .Ignore("HideSelection")
      .Ignore("OEMConvert");
  r.Add<TEdit>("TEdit", "TCustomEdit");
  r.Add<TMemo>("TMemo", "TCustomEdit")
      .Strings("Lines.Strings", &TMemo::Lines)
      .Enum("ScrollBars", &TMemo::SetScrollBars, kScrollStyles)
      .Bool("WordWrap", &TMemo::SetWordWrap)
      .Bool("WantReturns", &TMemo::SetWantReturns)
      .Bool("WantTabs", &TMemo::SetWantTabs)
      .Enum("Alignment", &TMemo::SetAlignment, kAlignments);
  r.Add<TSpinEdit>("TSpinEdit", "TCustomEdit")
      .Int("MinValue", &TSpinEdit::SetMinValue)
      .Int("MaxValue", &TSpinEdit::SetMaxValue)
      .Int("Value", &TSpinEdit::SetValue)
      .Int("Increment", &TSpinEdit::SetIncrement)
      .Bool("EditorEnabled", &TSpinEdit::SetEditorEnabled);

  r.Add<TButtonControl>("TButtonControl", "TWinControl", false).Bool("WordWrap", &TButtonControl::SetWordWrap);
  r.Add<TButton>("TButton", "TButtonControl")
      .Bool("Default", &TButton::SetDefault)
      .Bool("Cancel", &TButton::SetCancel)
      .EnumOrInt("ModalResult", &TButton::SetModalResult, kModalResults);
  r.Add<TBitBtn>("TBitBtn", "TButton")
      .Enum("Kind", &TBitBtn::SetKind, kBitBtnKinds)
      .Int("NumGlyphs", &TBitBtn::SetNumGlyphs)
      .Enum("Layout", &TBitBtn::SetLayout, kButtonLayouts)
      .Int("Margin", &TBitBtn::SetMargin)
      .Int("Spacing", &TBitBtn::SetSpacing)
      .Enum("Style", &TBitBtn::SetStyle, kButtonStyles)
      .Ignore("Glyph.*");
  r.Add<TCheckBox>("TCheckBox", "TButtonControl")
      .Bool("Checked", &TCheckBox::SetChecked)
      .Enum("State", &TCheckBox::SetState, kCheckStates)
      .Bool("AllowGrayed", &TCheckBox::SetAllowGrayed)
      .Enum("Alignment", &TCheckBox::SetAlignment, kLeftRight);
  r.Add<TRadioButton>("TRadioButton", "TButtonControl")
      .Bool("Checked", &TRadioButton::SetChecked)
      .Enum("Alignment", &TRadioButton::SetAlignment, kLeftRight);
  r.Add<TGroupBox>("TGroupBox", "TWinControl");

  r.Add<TCustomComboBox>("TCustomComboBox", "TWinControl", false)
      .Enum("Style", &TCustomComboBox::SetStyle, kComboStyles)
      .Strings("Items.Strings", &TCustomComboBox::Items)
      .Int("ItemIndex", &TCustomComboBox::SetItemIndex)
      .Int("ItemHeight", &TCustomComboBox::SetItemHeight)
      .Int("DropDownCount", &TCustomComboBox::SetDropDownCount)
      .Bool("Sorted", &TCustomComboBox::SetSorted)
      .Int("MaxLength", &TCustomComboBox::SetMaxLength)
      .Str("Text", &TCustomComboBox::SetText)
      .Event("OnChange", &TCustomComboBox::OnChange)
      .Event("OnSelect", &TCustomComboBox::OnSelect)
      .Event("OnDropDown", &TCustomComboBox::OnDropDown)
      .Ignore("CharCase");
  r.Add<TComboBox>("TComboBox", "TCustomComboBox");
  r.Add<TCustomListBox>("TCustomListBox", "TWinControl", false)
      .Strings("Items.Strings", &TCustomListBox::Items)
      .Int("ItemIndex", &TCustomListBox::SetItemIndex)
      .Int("ItemHeight", &TCustomListBox::SetItemHeight)
      .Bool("Sorted", &TCustomListBox::SetSorted)
      .Bool("IntegralHeight", &TCustomListBox::SetIntegralHeight)
      .Ignore("Columns")
      .Ignore("ExtendedSelect")
      .Ignore("MultiSelect")
      .Ignore("Style");
  r.Add<TListBox>("TListBox", "TCustomListBox");

  r.Add<TPanel>("TPanel", "TWinControl")
      .Enum("BevelInner", &TCustomPanel::SetBevelInner, kBevelCuts)
      .Enum("BevelOuter", &TCustomPanel::SetBevelOuter, kBevelCuts)
      .Int("BevelWidth", &TCustomPanel::SetBevelWidth)
      .Int("BorderWidth", &TCustomPanel::SetBorderWidth)
      .Enum("BorderStyle", &TCustomPanel::SetBorderStyle, kBorders)
      .Enum("Alignment", &TCustomPanel::SetAlignment, kAlignments)
      .Bool("FullRepaint", &TCustomPanel::SetFullRepaint)
      .Ignore("Locked");
  r.Add<TBevel>("TBevel", "TControl")
      .Enum("Shape", &TBevel::SetShape, kBevelShapes)
      .Enum("Style", &TBevel::SetStyle, kBevelStyles);
  r.Add<TSplitter>("TSplitter", "TControl")
      .Int("MinSize", &TSplitter::SetMinSize)
      .Bool("Beveled", &TSplitter::SetBeveled)
      .Enum("ResizeStyle", &TSplitter::SetResizeStyle, kResizeStyles)
      .Bool("AutoSnap", &TSplitter::SetAutoSnap);
  r.Add<TImage>("TImage", "TControl")
      .Bool("Stretch", &TImage::SetStretch)
      .Bool("Center", &TImage::SetCenter)
      .Bool("Proportional", &TImage::SetProportional)
      .Bool("Transparent", &TImage::SetTransparent)
      .Bool("IncrementalDisplay", &TImage::SetIncrementalDisplay)
      .Ignore("Picture.*");
  r.Add<TTimer>("TTimer", "TComponent")
      .Bool("Enabled", &TTimer::SetEnabled)
      .Int("Interval", &TTimer::SetInterval)
      .Event("OnTimer", &TTimer::OnTimer);

  r.Add<TPageControl>("TPageControl", "TWinControl")
      .Ref("ActivePage", &TPageControl::SetActivePage)
      .Bool("MultiLine", &TPageControl::SetMultiLine)
      .Enum("TabPosition", &TPageControl::SetTabPosition, kTabPositions)
      .Enum("Style", &TPageControl::SetStyle, kTabStyles)
      .Bool("HotTrack", &TPageControl::SetHotTrack)
      .Event("OnChange", &TPageControl::OnChange)
      .Event("OnChanging", &TPageControl::OnChanging)
      .Ignore("Images")
      .Ignore("TabHeight")
      .Ignore("TabWidth")
      .Ignore("RaggedRight")
      .Ignore("ScrollOpposite")
      .Ignore("OwnerDraw");
  r.Add<TTabSheet>("TTabSheet", "TWinControl")
      .Ref("PageControl", &TTabSheet::SetPageControl)
      .Bool("TabVisible", &TTabSheet::SetTabVisible)
      .Int("PageIndex", &TTabSheet::SetPageIndex)
      .Int("ImageIndex", &TTabSheet::SetImageIndex)
      .Bool("Highlighted", &TTabSheet::SetHighlighted);
  r.Add<TProgressBar>("TProgressBar", "TWinControl")
      .Int("Min", &TProgressBar::SetMin)
      .Int("Max", &TProgressBar::SetMax)
      .Int("Position", &TProgressBar::SetPosition)
      .Int("Step", &TProgressBar::SetStep)
      .Bool("Smooth", &TProgressBar::SetSmooth)
      .Enum("Orientation", &TProgressBar::SetOrientation, kOrientations);
  r.Add<TAnimate>("TAnimate", "TWinControl")
      .Bool("Active", &TAnimate::SetActive)
      .Enum("CommonAVI", &TAnimate::SetCommonAVI, kCommonAvis)
      .Str("FileName", &TAnimate::SetFileName)
      .Int("StartFrame", &TAnimate::SetStartFrame)
      .Int("StopFrame", &TAnimate::SetStopFrame)
      .Int("Repetitions", &TAnimate::SetRepetitions)
      .Bool("Center", &TAnimate::SetCenter)
      .Bool("Transparent", &TAnimate::SetTransparent)
      .Bool("Open", &TAnimate::SetOpen)
      .Bool("Timers", &TAnimate::SetTimers)
      .Event("OnStart", &TAnimate::OnStart)
      .Event("OnStop", &TAnimate::OnStop);

  r.Add<TMenu>("TMenu", "TComponent", false).Ignore("Images").Ignore("OwnerDraw").Ignore("BiDiMode").Ignore("ParentBiDiMode");
  r.Add<TMainMenu>("TMainMenu", "TMenu").Bool("AutoMerge", &TMainMenu::SetAutoMerge);
  r.Add<TPopupMenu>("TPopupMenu", "TMenu")
      .Bool("AutoPopup", &TPopupMenu::SetAutoPopup)
      .Enum("Alignment", &TPopupMenu::SetAlignment, kPopupAlignments)
      .Event("OnPopup", &TPopupMenu::OnPopup)
      .Ignore("AutoHotkeys")
      .Ignore("MenuAnimation");
  r.Add<TMenuItem>("TMenuItem", "TComponent")
      .Str("Caption", &TMenuItem::SetCaption)
      .Bool("Checked", &TMenuItem::SetChecked)
      .Bool("Enabled", &TMenuItem::SetEnabled)
      .Bool("Visible", &TMenuItem::SetVisible)
      .Prop("ShortCut",
            [](TMenuItem& c, const TDfmValue& v, TReadContext&) {
              if (v.Kind == TDfmValue::vkString) {
                const TShortCut s = TextToShortCut(v.Text);
                if (s == 0) Bad("unknown shortcut " + v.Text);
                c.SetShortCut(s);
              } else {
                const auto n = AsInt(v);
                if (n < 0 || n > 0xFFFF) Bad("shortcut out of range");
                c.SetShortCut(static_cast<TShortCut>(n));
              }
            })
      .Str("Hint", &TMenuItem::SetHint)
      .Int("GroupIndex", &TMenuItem::SetGroupIndex)
      .Bool("RadioItem", &TMenuItem::SetRadioItem)
      .Bool("AutoCheck", &TMenuItem::SetAutoCheck)
      .Bool("Default", &TMenuItem::SetDefault)
      .Event("OnClick", &TMenuItem::OnClick)
      .Ignore("ImageIndex")
      .Ignore("Bitmap.*")
      .Ignore("Break");

  r.Add<TDriveComboBox>("TDriveComboBox", "TCustomComboBox")
      .Ref("DirList", &TDriveComboBox::SetDirList)
      .Enum("TextCase", &TDriveComboBox::SetTextCase, kTextCases);
  r.Add<TDirectoryListBox>("TDirectoryListBox", "TCustomListBox")
      .Ref("FileList", &TDirectoryListBox::SetFileList)
      .Event("OnChange", &TDirectoryListBox::OnChange)
      .Ignore("DirLabel");
  r.Add<TFileListBox>("TFileListBox", "TCustomListBox")
      .Str("Mask", &TFileListBox::SetMask)
      .Event("OnChange", &TFileListBox::OnChange)
      .Ignore("FileEdit")
      .Ignore("FileType")
      .Ignore("ShowGlyphs");
  r.Add<TFilterComboBox>("TFilterComboBox", "TCustomComboBox")
      .Str("Filter", &TFilterComboBox::SetFilter)
      .Ref("FileList", &TFilterComboBox::SetFileList);

  {
    auto chart = r.Add<TChart>("TChart", "TWinControl");
    chart.Event("OnGetLegendText", &TChart::OnGetLegendText);
    r.Classes.at("TCHART")->AcceptAnyProperty = true;
  }
  r.Add<TChartSeries>("TChartSeries", "TComponent", false);
  r.Add<TPieSeries>("TPieSeries", "TChartSeries");
  r.Classes.at("TCHARTSERIES")->AcceptAnyProperty = true;
  return r;
}

const TRegistry& Registry() {
  static const TRegistry registry = BuildRegistry();
  return registry;
}

void RealignTree(TWinControl* control) {
  control->Realign();
  for (int i = 0; i < control->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(control->Controls(i))) RealignTree(w);
}

}  // namespace

const TClassDef* FindClassDef(const std::string& name) {
  const auto& classes = Registry().Classes;
  const auto it = classes.find(rtl::UpperCase(name));
  return it == classes.end() ? nullptr : it->second.get();
}

const TPropertySetter* FindProperty(const TClassDef* def, const std::string& name, bool& ignored) {
  ignored = false;
  const std::string key = rtl::UpperCase(name);
  for (const TClassDef* d = def; d != nullptr; d = d->Base) {
    const auto it = d->Properties.find(key);
    if (it != d->Properties.end()) return &it->second;
    // "Glyph.*" takes every sub-property of Glyph.
    for (std::size_t dot = key.rfind('.'); dot != std::string::npos && dot > 0; dot = key.rfind('.', dot - 1)) {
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
    FRootName = name;
    FRootClass = className;
    if (!FCheckOnly && !rtl::SameText(className, FRoot->ClassName()))
      Fail(line, "the description is of class " + className + ", the form is a " + FRoot->ClassName());
    FRoot->SetLoading(true);
    // A form of the same name that its owner still holds (one released but
    // not yet freed) keeps its name; the new one becomes Name_1, Name_2, ...
    std::string unique = name;
    if (!name.empty() && FRoot->Owner() != nullptr) {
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
  TComponent* component = def->Create(FRoot);
  component->SetLoading(true);
  FCreated.push_back(component);
  FClassOf[component] = className;
  try {
    component->SetName(name);
  } catch (const EComponentError& e) {
    Fail(line, e.Message());
  }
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
    throw;
  } catch (const rtl::Exception& e) {
    Fail(value.Line, e.Message());
  }
  FCurrentProperty.clear();
}

void TReadContext::AddReference(TComponent* component, const TDfmValue& value,
                                std::function<bool(TComponent* target)> apply) {
  if (value.Kind != TDfmValue::vkIdent) Bad("a component name expected");
  FReferences.push_back({component, FCurrentClass, FCurrentProperty, value.Text, value.Line, std::move(apply)});
}

void TReadContext::BindEvent(TComponent* component, const TDfmValue& value, std::type_index signature,
                             const std::function<void(const std::any& handler)>& assign) {
  if (value.Kind != TDfmValue::vkIdent) Bad("a handler name expected");
  TRecordedHandler h;
  h.Component = component == FRoot ? FRootName : component->Name();
  h.ComponentClass = FCurrentClass;
  h.Event = FCurrentProperty;
  h.Handler = value.Text;
  h.Line = value.Line;
  FHandlers.push_back(h);
  if (FCheckOnly) return;
  if (FTable == nullptr) Bad("unknown handler " + value.Text + " (the form class publishes no handlers)");
  const TPublishedMethod* method = FTable->FindMethod(value.Text);
  if (method == nullptr) Bad("unknown handler " + value.Text);
  if (method->Signature != signature) Bad("the handler " + value.Text + " does not have the signature of the event");
  std::any handler = method->Bind(FRoot);
  if (!handler.has_value()) Bad("the handler " + value.Text + " belongs to another class");
  assign(handler);
}

void TReadContext::Finish() {
  for (const auto& ref : FReferences) {
    FCurrentClass = ref.ClassName;
    FCurrentProperty = ref.Property;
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
  for (auto* c : FCreated) c->Loaded();
  RealignTree(FRoot);
}

}  // namespace vcl
