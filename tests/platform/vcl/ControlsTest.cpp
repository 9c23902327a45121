// Controls without a modal loop: layout, enabling, kinds, shortcuts, lists.
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Config.h"

namespace {

class Controls : public ::testing::Test {
 protected:
  // Puts the platform back to its default configuration for each test, so settings made by one do
  // not reach the next. Member initializers run before this body, so Form already exists at this
  // point.
  Controls() { win::ConfigurePlatform(win::TPlatformConfig{}); }
  std::unique_ptr<vcl::TForm> Form = std::make_unique<vcl::TForm>(nullptr);

  // The form owns each control, whatever parent it sits in, so the tests can keep plain pointers
  // without freeing them. Bounds and alignment are set before the parent, so the control joins the
  // layout with both in place.
  template <class T>
  T* Add(vcl::TWinControl* parent, int left, int top, int width, int height, vcl::TAlign align = vcl::alNone) {
    auto* c = new T(Form.get());
    c->SetBounds(left, top, width, height);
    c->SetAlign(align);
    c->SetParent(parent);
    return c;
  }
};

TEST_F(Controls, AlignedChildrenFillTheirParentInOrder) {
  auto* panel = Add<vcl::TPanel>(Form.get(), 0, 0, 200, 100);
  // A bevel would take room at the edges; without it the children share the full 200x100.
  panel->SetBevelOuter(vcl::bvNone);
  auto* top = Add<vcl::TPanel>(panel, 0, 0, 10, 20, vcl::alTop);
  auto* bottom = Add<vcl::TPanel>(panel, 0, 0, 10, 10, vcl::alBottom);
  auto* left = Add<vcl::TPanel>(panel, 0, 0, 30, 10, vcl::alLeft);
  auto* client = Add<vcl::TPanel>(panel, 0, 0, 1, 1, vcl::alClient);
  auto* anchored = Add<vcl::TEdit>(client, 10, 10, 50, 20);
  anchored->SetAnchors(vcl::akLeft | vcl::akTop | vcl::akRight);
  auto* corner = Add<vcl::TButton>(client, 100, 40, 20, 10);
  corner->SetAnchors(vcl::akRight | vcl::akBottom);
  EXPECT_EQ(top->BoundsRect(), vcl::Bounds(0, 0, 200, 20));
  EXPECT_EQ(bottom->BoundsRect(), vcl::Bounds(0, 90, 200, 10));
  EXPECT_EQ(left->BoundsRect(), vcl::Bounds(0, 20, 30, 70));
  // Top and bottom take the full width first, 20 and 10 high, which leaves 70 rows. Left then
  // takes 30 columns of those, and the client gets the remaining 170x70 whatever size it was
  // created with.
  EXPECT_EQ(client->BoundsRect(), vcl::Bounds(30, 20, 170, 70));
  int resized = 0;
  client->OnResize = [&](vcl::TObject*) { ++resized; };
  panel->SetBounds(0, 0, 300, 150);
  EXPECT_EQ(client->BoundsRect(), vcl::Bounds(30, 20, 270, 120));
  EXPECT_EQ(resized, 1);
  // The client grew from 170 to 270 wide and from 70 to 120 high. The edit keeps its distance to
  // both sides, so its width goes from 50 to 150, while the button keeps its size and moves by 100
  // and 50.
  EXPECT_EQ(anchored->BoundsRect(), vcl::Bounds(10, 10, 150, 20)) << "left and right anchors stretch";
  EXPECT_EQ(corner->BoundsRect(), vcl::Bounds(200, 90, 20, 10)) << "right and bottom anchors move";
  left->Hide();
  EXPECT_EQ(client->Left(), 0) << "a hidden control takes no room";
}

// The client area of a group box lies below its caption and within the box
// for any font, even the most extreme heights and sizes a form may give.
TEST_F(Controls, AGroupBoxLaysOutWithinItselfForAnyFontHeight) {
  struct TCase {
    int Height;  // Font.Height, or Font.Size when BySize
    bool BySize;
    int ClientTop;
  };
  // The expected top is 2 plus the font height without its sign, held at 98 = 100 - 2: 12 gives 14
  // and 0 gives 2. The lowest int has no positive counterpart, so dropping its sign needs care.
  // The size -1610612736 times 96 / 72 is exactly -2^31, which still fits an int, so it counts as
  // a huge font and not as the overflow case.
  const TCase cases[] = {
      {-12, false, 14},         {12, false, 14},         {0, false, 2},
      {-2147483647 - 1, false, 98}, {2147483647, false, 98}, {-2147483647, false, 98},
      // A size whose height passes int gets the height 1 (MulDiv answers -1).
      {2147483647, true, 3},    {-2147483647 - 1, true, 3}, {-1610612736, true, 98},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << (cases[i].BySize ? "size " : "height ")
                                    << cases[i].Height);
    auto* box = Add<vcl::TGroupBox>(Form.get(), 0, 0, 200, 100);
    // A panel of height 0 aligned to the top takes no room but shows where the client area begins.
    auto* top = Add<vcl::TPanel>(box, 0, 0, 10, 0, vcl::alTop);
    auto* client = Add<vcl::TPanel>(box, 0, 0, 1, 1, vcl::alClient);
    if (cases[i].BySize)
      box->Font()->SetSize(cases[i].Height);
    else
      box->Font()->SetHeight(cases[i].Height);
    box->SetBounds(0, 0, 200, 101);  // lays the box out again
    box->SetBounds(0, 0, 200, 100);
    EXPECT_EQ(top->Top(), cases[i].ClientTop);
    EXPECT_EQ(client->BoundsRect(), vcl::Rect(2, cases[i].ClientTop, 198, 98));
    delete box;
  }
}

TEST_F(Controls, ADisabledParentDisablesWhatItHolds) {
  auto* panel = Add<vcl::TPanel>(Form.get(), 0, 0, 100, 50);
  auto* button = Add<vcl::TButton>(panel, 0, 0, 75, 25);
  EXPECT_TRUE(button->CanFocus());
  panel->SetEnabled(false);
  EXPECT_TRUE(button->Enabled()) << "its own flag stays";
  // A control's own flag and its effective state are separate. Keeping the flag lets the button
  // come back by itself when the panel is enabled again.
  EXPECT_FALSE(button->EnabledInChain());
  EXPECT_FALSE(button->CanFocus());
  EXPECT_THROW(button->SetFocus(), vcl::EInvalidOperation);
  panel->SetEnabled(true);
  // The panel is enabled again first, so the refusal that follows can come just from its being
  // hidden.
  panel->Hide();
  EXPECT_FALSE(button->CanFocus());
}

TEST_F(Controls, BitButtonKindsGiveCaptionResultAndRole) {
  struct TCase {
    vcl::TBitBtnKind Kind;
    const char* Caption;
    int Result;
    bool Default;
    bool Cancel;
  };
  const TCase cases[] = {
      {vcl::bkOK, "OK", vcl::mrOk, true, false},        {vcl::bkCancel, "キャンセル", vcl::mrCancel, false, true},
      {vcl::bkYes, "はい(&Y)", vcl::mrYes, true, false}, {vcl::bkNo, "いいえ(&N)", vcl::mrNo, false, true},
      {vcl::bkClose, "閉じる(&C)", vcl::mrNone, false, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].Caption);
    auto* b = Add<vcl::TBitBtn>(Form.get(), 0, 0, 75, 25);
    b->SetKind(cases[i].Kind);
    // The captions in the table are UTF-8, while controls hold text in the ANSI code page, so the
    // expected text is converted before comparing.
    EXPECT_EQ(b->Caption(), win::AnsiFromUtf8(cases[i].Caption));
    EXPECT_EQ(b->ModalResult(), cases[i].Result);
    EXPECT_EQ(b->Default(), cases[i].Default);
    EXPECT_EQ(b->Cancel(), cases[i].Cancel);
    b->Click();
    // The form is shared by the cases. The last one therefore also shows that a click writes
    // mrNone over the mrNo that the case before it left behind.
    EXPECT_EQ(Form->ModalResult(), cases[i].Result) << "a click sets the form's modal result";
  }
}

TEST(ShortCuts, TextAndCodesAgree) {
  // A code is the key plus flag bits: 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt. Ctrl+F
  // is 16384 + 70 = 16454. The texts must be in the form ShortCutToText writes, Shift before Ctrl,
  // because both directions are checked.
  const std::pair<const char*, vcl::TShortCut> cases[] = {
      {"Ctrl+F", 16454}, {"Ctrl+E", 16453}, {"Ctrl+N", 16462}, {"Ctrl+D", 16452},
      {"Shift+Ctrl+F5", 0x2000 | 0x4000 | 0x74}, {"Del", vcl::VK_DELETE}, {"Alt+X", 0x8000 | 'X'},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].first);
    EXPECT_EQ(vcl::TextToShortCut(cases[i].first), cases[i].second);
    EXPECT_EQ(vcl::ShortCutToText(cases[i].second), cases[i].first);
  }
  // An unknown key makes the whole shortcut 0; the Ctrl flag is not kept on its own.
  EXPECT_EQ(vcl::TextToShortCut("Ctrl+Nothing"), 0);
}

TEST_F(Controls, ListRowsKeepTheirSelectionWhenOthersAreDeleted) {
  auto* combo = Add<vcl::TComboBox>(Form.get(), 0, 0, 100, 20);
  combo->SetStyle(vcl::csDropDownList);
  combo->Items()->AddStrings(std::vector<std::string>{"a:", "c: [x]", "d: []", "e:"});
  combo->SetItemIndex(2);
  combo->Items()->Delete(0);
  // Deleting a row above the selection shifts the index from 2 to 1, so that it still points at
  // the same text.
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "d: []");
  combo->Items()->Delete(1);
  EXPECT_EQ(combo->ItemIndex(), -1) << "the selected row itself was deleted";
  combo->Items()->SetStrings(0, "c:");
  EXPECT_EQ(combo->Items()->Strings(0), "c:");
}

TEST_F(Controls, AListScrollsItsSelectedRowIntoView) {
  auto* list = Add<vcl::TListBox>(Form.get(), 0, 0, 100, 50);  // three rows of 16 pixels
  list->SetItemHeight(16);
  for (int i = 0; i < 10; ++i) list->Items()->Add(std::to_string(i));
  // 50 / 16 leaves room for three full rows; a part of a row does not count.
  EXPECT_EQ(list->VisibleRows(), 3);
  // The cases run in order and each starts from the scroll position the last one left. Selecting
  // row 3 scrolls just far enough to make it the last visible row, 3 - 3 + 1 = 1. Row 7 is already
  // at the top after row 9, row 6 scrolls up by one, and clearing the selection with -1 does not
  // scroll.
  const struct {
    int Select, Top;
  } cases[] = {{1, 0}, {2, 0}, {3, 1}, {9, 7}, {7, 7}, {6, 6}, {0, 0}, {-1, 0}};
  for (const auto& c : cases) {
    list->SetItemIndex(c.Select);
    EXPECT_EQ(list->TopIndex(), c.Top) << "select " << c.Select;
  }
  list->SetTopIndex(100);
  // With ten rows and three visible, the top index can be at most 10 - 3 = 7. Four rows lower that
  // limit to 1, so deleting rows must adjust the position too.
  EXPECT_EQ(list->TopIndex(), 7) << "the last full page";
  while (list->Count() > 4) list->Items()->Delete(list->Count() - 1);
  EXPECT_EQ(list->TopIndex(), 1) << "fewer rows scroll back";
  list->Clear();
  EXPECT_EQ(list->TopIndex(), 0);
}

TEST_F(Controls, AnEditTakesTheUsersTextWithinItsLimits) {
  auto* edit = Add<vcl::TEdit>(Form.get(), 0, 0, 100, 20);
  int changes = 0;
  edit->OnChange = [&](vcl::TObject*) { ++changes; };
  edit->SetMaxLength(4);
  // The fifth character goes beyond the limit and is dropped without a change report, hence four
  // changes for five keys.
  for (char c : std::string("abcde")) edit->DefaultKeyPress(c);
  EXPECT_EQ(edit->Text(), "abcd");
  EXPECT_EQ(changes, 4);
  const std::string kanji = win::AnsiFromUtf8("表");  // two bytes in code page 932
  edit->SetText("ab");
  EXPECT_EQ(edit->SelStart(), 0) << "a new text puts the caret at its start";
  edit->SetSelStart(2);
  // The character arrives as two key presses of one byte each. Together with "ab" it fills the
  // limit of 4 exactly, since the limit counts bytes.
  for (char c : kanji) edit->DefaultKeyPress(c);
  EXPECT_EQ(edit->Text(), "ab" + kanji);
  edit->DefaultKeyPress('\b');
  EXPECT_EQ(edit->Text(), "ab") << "backspace removes the whole double-byte character";
  edit->SetReadOnly(true);
  edit->DefaultKeyPress('x');
  edit->DefaultKeyPress('\b');
  EXPECT_EQ(edit->Text(), "ab");
  edit->SetText("ab");
  // The three changes since the count of 4 are the new text "ab", the double-byte character as a
  // whole and the backspace. Keys on a read-only edit add none.
  EXPECT_EQ(changes, 7) << "setting the same text is no change";
}

TEST_F(Controls, AnImageWithAutoSizeTakesThePicturesSize) {
  auto* image = Add<vcl::TImage>(Form.get(), 4, 4, 256, 256);
  image->SetAutoSize(true);
  vcl::TBitmap bitmap;
  bitmap.SetPixelFormat(vcl::pf24bit);
  bitmap.SetSize(64, 48);
  image->Picture()->SetGraphic(&bitmap);
  // The position stays and just the size follows the picture.
  EXPECT_EQ(image->BoundsRect(), vcl::Bounds(4, 4, 64, 48));
  image->SetAutoSize(false);
  // The picture holds its own copy, so resizing the bitmap has no effect on the image until it is
  // assigned again, and with AutoSize off the width then stays at 64.
  bitmap.SetSize(10, 10);
  image->Picture()->SetGraphic(&bitmap);
  EXPECT_EQ(image->Width(), 64);
}

TEST_F(Controls, AnImageWithAutoSizeFollowsTheScaleOfItsJpegGraphic) {
  auto* image = Add<vcl::TImage>(Form.get(), 0, 0, 10, 10);
  image->SetAutoSize(true);
  vcl::TBitmap bitmap;
  bitmap.SetPixelFormat(vcl::pf24bit);
  bitmap.SetSize(512, 512);
  vcl::TJPEGImage source;
  source.Assign(&bitmap);
  std::string data;
  source.SaveToStream(data);
  auto jpeg = std::make_unique<vcl::TJPEGImage>();
  jpeg->LoadFromStream(data);
  // The picture takes over the object and the local pointer is empty afterwards, so the graphic is
  // fetched back through Graphic() below.
  image->Picture()->TakeGraphic(std::move(jpeg));
  EXPECT_EQ(image->Width(), 512);
  // The scale is changed on the graphic itself, not through the image, so the change has to travel
  // up through the picture before the image resizes to 512 / 8 = 64.
  dynamic_cast<vcl::TJPEGImage*>(image->Picture()->Graphic())->SetScale(vcl::jsEighth);
  EXPECT_EQ(image->Width(), 64);
  EXPECT_EQ(image->Height(), 64);
}

TEST_F(Controls, AProgressBarKeepsItsPositionInRange) {
  auto* bar = Add<vcl::TProgressBar>(Form.get(), 0, 0, 100, 16);
  bar->SetMax(8);
  // Values outside the range are moved to the nearest end and not refused: 12 becomes 8 and -1
  // becomes 0. The step then counts from the corrected position.
  bar->SetPosition(12);
  EXPECT_EQ(bar->Position(), 8);
  bar->SetPosition(-1);
  EXPECT_EQ(bar->Position(), 0);
  bar->StepBy(3);
  EXPECT_EQ(bar->Position(), 3);
}

}  // namespace
