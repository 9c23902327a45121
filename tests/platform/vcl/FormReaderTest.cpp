// Reading form descriptions: values, binding to form classes, and errors.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Headless.h"
#include "platform/ui/HeadlessGTest.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Config.h"
#include "tests/platform/vcl/ProbeForm.h"

namespace {

// A form class with published fields, as the dialogs have them.
class TFieldForm : public vcl::TForm {
  VCL_DECLARE_FORM(TFieldForm)
 public:
  explicit TFieldForm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {}
  // The reader sets both fields to the objects of the same names. The form owns those objects, so
  // the fields are never deleted here.
  vcl::TButton* OkBtn = nullptr;
  vcl::TEdit* NameEdit = nullptr;
  std::string SeenAtCreate;
  // Notes what the handler can see when it runs. NameEdit is used without a null test because a
  // published field that has no component is a read error, raised before a form reaches this
  // point.
  void FormCreate(vcl::TObject*) {
    SeenAtCreate = (OkBtn != nullptr ? OkBtn->Caption() : "-") + "/" + NameEdit->Text();
    // The text "fail" in a description is the switch by which a test makes OnCreate throw.
    if (NameEdit->Text() == "fail") throw vcl::EInvalidOperation("create failed");
  }
  void OkBtnClick(vcl::TObject*) { NameEdit->SetText("clicked"); }
};

}  // namespace

// Makes these members known to the reader by name. Components are stored in the listed fields and
// event properties are resolved to the listed methods, so a renamed member must be renamed here
// and in the descriptions as well.
VCL_PUBLISHED_BEGIN(TFieldForm)
  VCL_PUBLISHED_FIELD(OkBtn)
  VCL_PUBLISHED_FIELD(NameEdit)
  VCL_PUBLISHED_METHOD(FormCreate)
  VCL_PUBLISHED_METHOD(OkBtnClick)
VCL_PUBLISHED_END()

namespace {

class FormReader : public ::testing::Test {
 protected:
  // Each test starts from a default platform configuration and does not depend on what an earlier
  // test set.
  FormReader() { win::ConfigurePlatform(win::TPlatformConfig{}); }
  // Stands in for the screen. A message box that a test provokes has to be announced with
  // ExpectBox beforehand.
  ui::THeadless UI{ui::GTestReporter};
};

std::string EditDescription(const std::string& textValue) {
  return "object Probe: TProbeForm\n  object Edit: TEdit\n    Text = " + textValue + "\n  end\nend\n";
}

TEST_F(FormReader, StringValuesWithQuotesCharacterCodesAndJoins) {
  struct TCase {
    const char* Value;
    const char* Utf8;
  };
  // A doubled quote stands for one quote, character codes may touch a quoted part without a plus
  // sign, and a plus sign joins parts across a line end. Codes are Unicode numbers, decimal or,
  // after a dollar sign, hexadecimal: #12456 is the first katakana of the sixth case and #$41 is
  // "A".
  const TCase cases[] = {
      {"'plain'", "plain"},
      {"'it''s'", "it's"},
      {"''", ""},
      {"'a'#13#10'b'", "a\r\nb"},
      {"'x' +\n      'y'", "xy"},
      {"#12456#12463#12473", "エクス"},
      {"'エクスポート'", "エクスポート"},
      {"#$41'B'", "AB"},
      {"'ＭＳ Ｐゴシック'", "ＭＳ Ｐゴシック"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].Value);
    std::unique_ptr<TProbeForm> form(MakeProbeForm(EditDescription(cases[i].Value)));
    // The controls hold text in the ANSI code page while the cases are written in UTF-8, so the
    // expected text is converted before comparing.
    EXPECT_EQ(form->Get<vcl::TEdit>("Edit")->Text(), win::AnsiFromUtf8(cases[i].Utf8));
  }
}

TEST_F(FormReader, AByteOrderMarkAndWindowsLineEndsAreAccepted) {
  // The hexadecimal escape \xBF ends where it should only because the next letter, "o", is no
  // hexadecimal digit. The second property is indented with a tab, which must count as blank space
  // too.
  std::unique_ptr<TProbeForm> form(
      MakeProbeForm("\xEF\xBB\xBFobject Probe: TProbeForm\r\n  Caption = 'a'\r\n\tTag = 3\r\nend\r\n"));
  EXPECT_EQ(form->Caption(), "a");
  EXPECT_EQ(form->Tag(), 3);
}

TEST_F(FormReader, NumbersSetsColoursListsAndIgnoredData) {
  // Some entries, such as OldCreateOrder, PixelsPerInch and the bytes of Glyph.Data, are not
  // looked at afterwards. For them the test is that they are read without an error and that the
  // entries behind them still arrive.
  std::unique_ptr<TProbeForm> form(MakeProbeForm(R"(
object Probe: TProbeForm
  BorderIcons = [biSystemMenu, biHelp]
  Tag = $FF
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Height = -12
  Font.Name = 'ＭＳ Ｐゴシック'
  Font.Style = [fsBold]
  OldCreateOrder = False
  PixelsPerInch = 96
  object Panel: TPanel
    Tag = -12
    Color = $0000FF00
    Anchors = []
    object Inner: TLabel
      Caption = 'inner'
    end
  end
  object Combo: TComboBox
    Items.Strings = (
      '1 / 1'
      '1 / 2')
  end
  object Glyphed: TBitBtn
    Kind = bkCancel
    Glyph.Data = {
      0A0B0C0D
      0E0F}
  end
  object Menu1: TPopupMenu
    Left = 16
    Top = 8
  end
end
)"));
  // A set becomes the bitwise OR of its members.
  EXPECT_EQ(form->BorderIcons(), static_cast<unsigned>(vcl::biSystemMenu | vcl::biHelp));
  EXPECT_EQ(form->Tag(), 255);
  EXPECT_EQ(form->Font()->Charset(), vcl::SHIFTJIS_CHARSET);
  EXPECT_EQ(form->Font()->Height(), -12);
  EXPECT_EQ(form->Font()->Name(), win::AnsiFromUtf8("ＭＳ Ｐゴシック"));
  auto* panel = form->Get<vcl::TPanel>("Panel");
  EXPECT_EQ(panel->Tag(), -12);
  // The dollar sign marks hexadecimal, so $0000FF00 arrives unchanged as 0x00FF00, just as $FF
  // gave a Tag of 255.
  EXPECT_EQ(panel->Color(), 0x00FF00);
  EXPECT_EQ(form->Get<vcl::TLabel>("Inner")->Font()->Name(), form->Font()->Name()) << "a child takes its parent's font";
  EXPECT_EQ(form->Get<vcl::TComboBox>("Combo")->Items()->ToVector(), (std::vector<std::string>{"1 / 1", "1 / 2"}));
  // The description gives only Kind = bkCancel. Caption, modal result and the Cancel flag all have
  // to follow from it.
  auto* bit = form->Get<vcl::TBitBtn>("Glyphed");
  EXPECT_EQ(bit->Caption(), win::AnsiFromUtf8("キャンセル"));
  EXPECT_EQ(bit->ModalResult(), vcl::mrCancel);
  EXPECT_TRUE(bit->Cancel());
}

TEST_F(FormReader, ComponentsBindToPublishedFieldsAndEventsToPublishedMethods) {
  // NameEdit comes before OkBtn here but after it in the class, so the binding can only go by
  // name. OnCreate stands above both objects and must still wait for them.
  vcl::RegisterResource("TFIELDFORM", R"(
object FieldForm: TFieldForm
  OnCreate = FormCreate
  object NameEdit: TEdit
    Text = 'name'
  end
  object OkBtn: TButton
    Caption = 'OK'
    OnClick = OkBtnClick
  end
end
)");
  std::unique_ptr<TFieldForm> form(vcl::CreateForm<TFieldForm>(nullptr, "TFIELDFORM"));
  ASSERT_NE(form->OkBtn, nullptr);
  EXPECT_EQ(form->OkBtn, form->FindComponent("OkBtn"));
  EXPECT_EQ(form->Name(), "FieldForm");
  EXPECT_EQ(form->SeenAtCreate, "OK/name") << "OnCreate runs once the whole description is read";
  // Goes through the bound event to OkBtnClick, which changes the edit.
  form->OkBtn->Click();
  EXPECT_EQ(form->NameEdit->Text(), "clicked");
}

TEST_F(FormReader, ASecondFormOfTheSameNameInOneOwnerGetsAUniqueName) {
  // The owner frees both forms when it goes out of scope, which is why the test keeps plain
  // pointers.
  vcl::TComponent owner(nullptr);
  TProbeForm* first = MakeProbeForm("object Probe: TProbeForm\nend\n", &owner);
  TProbeForm* second = MakeProbeForm("object Probe: TProbeForm\nend\n", &owner);
  EXPECT_EQ(first->Name(), "Probe");
  EXPECT_EQ(second->Name(), "Probe_1");
}

TEST_F(FormReader, AnExceptionInOnCreateIsShownAndCreationGoesOn) {
  // Registers the same resource name as the test before. The newer text has to replace the older
  // one.
  vcl::RegisterResource("TFIELDFORM", R"(
object FieldForm: TFieldForm
  OnCreate = FormCreate
  object NameEdit: TEdit
    Text = 'fail'
  end
  object OkBtn: TButton
  end
end
)");
  // Must come before CreateForm, because the box appears during that call. The text gains a full
  // stop that the exception itself does not have.
  UI.ExpectBox({.Text = "create failed.", .Icon = "error"});
  std::unique_ptr<TFieldForm> form(vcl::CreateForm<TFieldForm>(nullptr, "TFIELDFORM"));
  // The form is still returned with its fields bound although its OnCreate failed.
  EXPECT_NE(form->NameEdit, nullptr);
}

TEST_F(FormReader, ReferencesResolveOnceTheWholeTreeIsRead) {
  // ActiveControl, ActivePage, FocusControl and PopupMenu each name an object that comes further
  // down, so none of them could be resolved at the moment it is read.
  std::unique_ptr<TProbeForm> form(MakeProbeForm(R"(
object Probe: TProbeForm
  ActiveControl = Later
  object Pages: TPageControl
    ActivePage = Second
    object First: TTabSheet
    end
    object Second: TTabSheet
      object Label1: TLabel
        FocusControl = Later
      end
    end
  end
  object Later: TEdit
    PopupMenu = Menu1
  end
  object Menu1: TPopupMenu
  end
end
)"));
  EXPECT_EQ(form->Get<vcl::TPageControl>("Pages")->ActivePage(), form->Get<vcl::TTabSheet>("Second"));
  EXPECT_EQ(form->Get<vcl::TLabel>("Label1")->FocusControl(), form->Get<vcl::TEdit>("Later"));
  EXPECT_EQ(form->Get<vcl::TEdit>("Later")->PopupMenu(), form->Get<vcl::TPopupMenu>("Menu1"));
  EXPECT_EQ(form->ActiveControl(), form->Get<vcl::TEdit>("Later"));
  // Only the active page is visible, and ActivePage named the second one.
  EXPECT_FALSE(form->Get<vcl::TTabSheet>("First")->Visible());
}

TEST_F(FormReader, ErrorsNameTheResourceLineClassAndProperty) {
  // Message is a part of the expected text, not the whole. Where it starts with the resource name,
  // the number in brackets is the line, counted from 1.
  struct TCase {
    const char* Name;
    std::string Text;
    const char* Message;
  };
  const std::string head = "object Probe: TProbeForm\n";
  const TCase cases[] = {
      {"unknown class", head + "  object X: TNoSuch\n  end\nend\n", "TPROBEFORM(2): TNoSuch: unknown class"},
      {"unknown property", head + "  object E: TEdit\n    Foo = 1\n  end\nend\n", "TPROBEFORM(3): TEdit.Foo: unknown property"},
      {"unknown handler", head + "  object B: TButton\n    OnClick = Nope\n  end\nend\n",
       "TPROBEFORM(3): TButton.OnClick: unknown handler Nope"},
      {"handler of another signature", head + "  object B: TButton\n    OnClick = KeyPressed\n  end\nend\n",
       "TButton.OnClick: the handler KeyPressed does not have the signature of the event"},
      {"unknown component", head + "  object E: TEdit\n    PopupMenu = Missing\n  end\nend\n",
       "TPROBEFORM(3): TEdit.PopupMenu: unknown component Missing"},
      {"component of another class", head + "  object E: TEdit\n    PopupMenu = E\n  end\nend\n",
       "TEdit.PopupMenu: E is not of the class this property takes"},
      {"unknown enumeration value", head + "  Align = alSideways\nend\n", "TProbeForm.Align: unknown value alSideways"},
      {"value of another kind", head + "  Tag = 'x'\nend\n", "TProbeForm.Tag: an integer expected"},
      {"missing end", head + "  object E: TEdit\n", "'end' expected but the text ended"},
      {"unterminated string", head + "  Caption = 'abc\nend\n", "TPROBEFORM(2): TProbeForm: unterminated string"},
      {"another form class", "object Other: TOtherForm\nend\n", "the description is of class TOtherForm, the form is a TProbeForm"},
      {"two components of one name", head + "  object E: TEdit\n  end\n  object E: TLabel\n  end\nend\n",
       "A component named E already exists"},
      {"a menu item outside a menu", head + "  object M: TMenuItem\n  end\nend\n", "a menu item must lie inside"},
      {"a control in a timer", head + "  object T: TTimer\n    object E: TEdit\n    end\n  end\nend\n",
       "a control must lie inside a windowed control"},
      {"text after the end", head + "end\nobject\n", "end of text expected"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].Name);
    try {
      std::unique_ptr<TProbeForm> form(MakeProbeForm(cases[i].Text));
      // Reached only when the description was accepted. Exceptions of another type are not caught
      // here and fail the test as well.
      ADD_FAILURE() << "no error";
    } catch (const vcl::EReadError& e) {
      EXPECT_NE(e.Message().find(cases[i].Message), std::string::npos) << e.Message();
    }
  }
}

TEST_F(FormReader, AFieldWithoutItsComponentOrOfAnotherClassIsAnError) {
  const std::pair<const char*, const char*> cases[] = {
      {"object FieldForm: TFieldForm\n  object OkBtn: TButton\n  end\nend\n",
       "TFIELDFORM: the published field NameEdit of TFieldForm has no component"},
      {"object FieldForm: TFieldForm\n  object OkBtn: TEdit\n  end\n  object NameEdit: TEdit\n  end\nend\n",
       "TFIELDFORM(2): TEdit: the published field OkBtn of TFieldForm does not take a TEdit"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    // Replaces the description of the previous pass under the same name.
    vcl::RegisterResource("TFIELDFORM", cases[i].first);
    try {
      std::unique_ptr<TFieldForm> form(vcl::CreateForm<TFieldForm>(nullptr, "TFIELDFORM"));
      ADD_FAILURE() << "no error";
    } catch (const vcl::EReadError& e) {
      EXPECT_NE(e.Message().find(cases[i].second), std::string::npos) << e.Message();
    }
  }
  // A resource that was not registered is reported as a read error too, and here the whole message
  // is compared.
  try {
    vcl::CreateForm<TFieldForm>(nullptr, "TNOSUCHFORM");
    ADD_FAILURE() << "no error";
  } catch (const vcl::EReadError& e) {
    EXPECT_EQ(e.Message(), "Resource TNOSUCHFORM not found");
  }
}

TEST_F(FormReader, TheCheckingModeRecordsHandlersAndAcceptsTheChartsProperties) {
  // TAnyForm exists nowhere as a class, and its handlers have no methods behind them. The checking
  // mode records the names where normal reading would fail with an unknown handler.
  const vcl::TFormCheck check = vcl::CheckFormDescription("TANY", R"(
object AnyForm: TAnyForm
  OnCreate = FormCreate
  object DiskChart: TChart
    Title.Text.Strings = (
      'TChart')
    Legend.Visible = False
    View3D = False
    OnGetLegendText = DiskChartGetLegendText
    OnMouseMove = DiskChartMouseMove
    object PieSeries1: TPieSeries
      Marks.ArrowLength = 8
      SeriesColor = clRed
      PieValues.Order = loNone
      XValues.DateTime = False
    end
  end
end
)");
  EXPECT_EQ(check.RootClass, "TAnyForm");
  // Components are listed in the order in which they are read, the form itself first.
  EXPECT_EQ(check.Components, (std::vector<std::string>{"AnyForm: TAnyForm", "DiskChart: TChart", "PieSeries1: TPieSeries"}));
  // The three are OnCreate, OnGetLegendText and OnMouseMove in reading order, so index 1 is the
  // first event of the chart.
  ASSERT_EQ(check.Handlers.size(), 3u);
  EXPECT_EQ(check.Handlers[1].Component, "DiskChart");
  EXPECT_EQ(check.Handlers[1].Event, "OnGetLegendText");
  EXPECT_EQ(check.Handlers[1].Handler, "DiskChartGetLegendText");
  // Unknown properties remain errors in this mode, even on a form whose class is not known.
  EXPECT_THROW(vcl::CheckFormDescription("TANY", "object A: TAnyForm\n  Bogus = 1\nend\n"), vcl::EReadError);
}

// Every integer is checked against the type of its property, and the error
// names the line and the property; literals beyond 64 bits, and the most
// negative ones, are read without overflow.
TEST_F(FormReader, IntegersOutOfTheirPropertysRangeAreReadErrors) {
  struct TCase {
    const char* Property;  // "Name = value" inside an edit on line 3, or a form's on line 2
    bool OnEdit;
    const char* Message;  // "" when the value is taken
  };
  // The cases lie on both sides of each limit: 2147483647 is taken and 2147483648 refused, 255 is
  // a valid charset and 256 is not. The message repeats the literal as it was written, including
  // the dollar sign and digits beyond 64 bits, so it cannot be built from a converted number.
  const TCase cases[] = {
      {"Tag = 2147483647", false, ""},
      {"Tag = -2147483648", false, ""},
      {"Tag = $7FFFFFFF", false, ""},
      {"Tag = 2147483648", false,
       "TPROBEFORM(2): TProbeForm.Tag: the integer 2147483648 is out of the range -2147483648..2147483647"},
      {"Tag = -9223372036854775808", false,
       "TPROBEFORM(2): TProbeForm.Tag: the integer -9223372036854775808 is out of the range"},
      {"Tag = -$8000000000000000", false, "TPROBEFORM(2): TProbeForm.Tag: the integer -$8000000000000000 is out"},
      {"Tag = 99999999999999999999", false, "TProbeForm.Tag: the integer 99999999999999999999 is out of the range"},
      {"Tag = $10000000000000000", false, "TProbeForm.Tag: the integer $10000000000000000 is out of the range"},
      {"Width = 3000000000", true, "TPROBEFORM(3): TEdit.Width: the integer 3000000000 is out of the range"},
      {"Font.Height = -2147483649", true, "TPROBEFORM(3): TEdit.Font.Height: the integer -2147483649 is out"},
      {"Font.Charset = 256", true, "TPROBEFORM(3): TEdit.Font.Charset: the integer 256 is out of the range 0..255"},
      {"Font.Charset = 255", true, ""},
      {"Color = $100000000", true, "TPROBEFORM(3): TEdit.Color: the integer $100000000 is out of the range"},
      {"MaxLength = -9223372036854775807", true, "TEdit.MaxLength: the integer -9223372036854775807 is out"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].Property);
    // The nesting decides the line in the message: 3 for a property of the edit, 2 for one of the
    // form.
    const std::string text = cases[i].OnEdit
                                 ? "object Probe: TProbeForm\n  object Edit: TEdit\n    " + std::string(cases[i].Property) +
                                       "\n  end\nend\n"
                                 : "object Probe: TProbeForm\n  " + std::string(cases[i].Property) + "\nend\n";
    try {
      std::unique_ptr<TProbeForm> form(MakeProbeForm(text));
      // Getting here means that the value was taken, which is right only for the cases with an
      // empty message.
      EXPECT_STREQ(cases[i].Message, "") << "no error";
    } catch (const vcl::EReadError& e) {
      // Needed besides the search below: an empty text is found in every string, so an unexpected
      // error for a valid value would otherwise pass.
      EXPECT_NE(std::string(cases[i].Message), "") << e.Message();
      EXPECT_NE(e.Message().find(cases[i].Message), std::string::npos) << e.Message();
    }
  }
  std::unique_ptr<TProbeForm> form(MakeProbeForm("object Probe: TProbeForm\n  Tag = -2147483648\nend\n"));
  // Written as a subtraction because 2147483648 does not fit an int, and the minus sign is applied
  // only after the literal has got its type.
  EXPECT_EQ(form->Tag(), -2147483647 - 1);
}

// Objects, lists and collections nest to a limit that real forms never reach;
// deeper descriptions are a read error with the line, not a stack overflow.
TEST_F(FormReader, NestingHasALimit) {
  auto nestedPanels = [](int depth) {
    std::string text = "object Probe: TProbeForm\n";
    for (int i = 0; i < depth; ++i) text += "object P" + std::to_string(i) + ": TPanel\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    return text + "end\n";
  };
  // Forty panels inside the form make 41 levels, well below the limit. P39 is the innermost one.
  std::unique_ptr<TProbeForm> deep(MakeProbeForm(nestedPanels(40)));
  EXPECT_NE(deep->FindComponent("P39"), nullptr);

  const std::string head = "object Probe: TProbeForm\n  Tag = ";
  const std::pair<std::string, const char*> cases[] = {
      {nestedPanels(100000), "TPROBEFORM(65): TPanel: objects and values nested deeper than 64 levels"},
      {head + std::string(200000, '(') + "\nend\n", "TPROBEFORM(2): TProbeForm: objects and values nested deeper"},
      {head + [] {
         std::string items;
         for (int i = 0; i < 100000; ++i) items += "<item Value = ";
         return items;
       }() + "\nend\n",
       "TPROBEFORM(2): TProbeForm: objects and values nested deeper"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    try {
      std::unique_ptr<TProbeForm> form(MakeProbeForm(cases[i].first));
      ADD_FAILURE() << "no error";
    } catch (const vcl::EReadError& e) {
      EXPECT_NE(e.Message().find(cases[i].second), std::string::npos) << e.Message();
    }
  }
}

}  // namespace
