// String lists and components: ownership, names, notifications.
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace {

TEST(StringList, SetTextSplitsAtEveryKindOfLineEnd) {
  // A carriage return with a line feed counts as one break. A break at the end closes its line
  // without starting another, so "\r\n" alone is one empty line and the empty text has none.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"a\r\nb", {"a", "b"}}, {"a\nb", {"a", "b"}}, {"a\rb", {"a", "b"}},     {"a\r\n", {"a"}},
      {"", {}},               {"\r\n", {""}},       {"a\r\n\r\nb", {"a", "", "b"}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    vcl::TStringList list;
    list.SetText(cases[i].first);
    EXPECT_EQ(list.ToVector(), cases[i].second);
  }
  vcl::TStringList list;
  list.SetText("x\ny");
  // Reading the text back uses one kind of line end whatever came in, and puts it after the last
  // line too.
  EXPECT_EQ(list.Text(), "x\r\ny\r\n");
}

TEST(StringList, SortedListsKeepOrderAndFindWithoutCase) {
  vcl::TStringList list;
  list.SetSorted(true);
  // "ALPHA" equals "Alpha" when case is ignored, so by default it is dropped without an error and
  // the spelling added first stays.
  for (const char* s : {"delta", "Alpha", "charlie", "bravo", "ALPHA"}) list.Add(s);
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta"})) << "dupIgnore";
  EXPECT_EQ(list.IndexOf("CHARLIE"), 2);
  EXPECT_EQ(list.IndexOf("echo"), -1);
  // A caller's position could break the order that the search relies on, so a sorted list refuses
  // Insert.
  EXPECT_THROW(list.Insert(0, "x"), vcl::EListError);
  list.SetDuplicates(vcl::dupError);
  EXPECT_THROW(list.Add("alpha"), vcl::EListError);
}

TEST(StringList, ABadIndexRaisesTheListError) {
  vcl::TStringList list;
  list.Add("a");
  int changes = 0;
  // The handler is attached after the first Add, and the failing calls must not report anything,
  // so the single change counted at the end comes from the update block.
  list.OnChange = [&](vcl::TObject*) { ++changes; };
  try {
    list.Strings(5);
    ADD_FAILURE() << "no error";
  } catch (const vcl::EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (5)");
  }
  EXPECT_THROW(list.Delete(-1), vcl::EListError);
  list.BeginUpdate();
  list.Add("b");
  list.Add("c");
  list.EndUpdate();
  EXPECT_EQ(changes, 1) << "one change for an update block";
}

// Keeps a count of the live instances in the caller's variable, which must outlive them because
// the destructor still writes to it.
struct TCounted : vcl::TComponent {
  TCounted(vcl::TComponent* owner, int& alive) : vcl::TComponent(owner), Alive(alive) { ++Alive; }
  ~TCounted() override { --Alive; }
  int& Alive;
};

TEST(Component, TheOwnerFreesWhatItOwnsAndFindsItByName) {
  int alive = 0;
  auto owner = std::make_unique<vcl::TComponent>(nullptr);
  auto* a = new TCounted(owner.get(), alive);
  auto* b = new TCounted(owner.get(), alive);
  a->SetName("First");
  b->SetName("Second");
  EXPECT_EQ(owner->FindComponent("first"), a);
  EXPECT_EQ(owner->ComponentCount(), 2);
  // Deleting a component by hand must take it off its owner's list; the owner would otherwise free
  // it a second time when it is reset below.
  delete a;  // leaves its owner
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->FindComponent("First"), nullptr);
  owner.reset();
  EXPECT_EQ(alive, 0);
}

TEST(Component, NamesMustBeIdentifiersAndUniqueInTheOwner) {
  vcl::TComponent owner(nullptr);
  auto* a = new vcl::TComponent(&owner);
  auto* b = new vcl::TComponent(&owner);
  a->SetName("Edit1");
  // Uniqueness ignores case, in line with FindComponent, which could not tell the two names apart.
  EXPECT_THROW(b->SetName("EDIT1"), vcl::EComponentError);
  EXPECT_THROW(b->SetName("1Edit"), vcl::EComponentError);
  EXPECT_THROW(b->SetName("Edit 1"), vcl::EComponentError);
  // The refused names leave b unharmed, and an underscore and a digit after the first character
  // are accepted.
  b->SetName("Edit_2");
  EXPECT_EQ(b->Name(), "Edit_2");
}

TEST(Component, AReferenceToAFreedComponentIsCleared) {
  vcl::TComponent owner(nullptr);
  auto* edit = new vcl::TEdit(&owner);
  auto* menu = new vcl::TPopupMenu(&owner);
  auto* label = new vcl::TLabel(&owner);
  edit->SetPopupMenu(menu);
  label->SetFocusControl(edit);
  // The edit holds a plain pointer to the menu and does not own it, so it has to be told of the
  // deletion or would be left with a dangling pointer. The label's link to the edit follows the
  // same rule.
  delete menu;
  EXPECT_EQ(edit->PopupMenu(), nullptr);
  delete edit;
  EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST(Resources, AreFoundByNameWithoutCase) {
  vcl::RegisterResource("TSOMEFORM", "object A: TForm\nend\n");
  ASSERT_NE(vcl::FindResource("tSomeForm"), nullptr);
  EXPECT_EQ(*vcl::FindResource("TSOMEFORM"), "object A: TForm\nend\n");
  // The registry is shared beyond this test, so the entry is removed again. A lookup that finds
  // nothing returns null, which must be checked before the result is dereferenced.
  vcl::UnregisterResource("TSOMEFORM");
  EXPECT_EQ(vcl::FindResource("TSOMEFORM"), nullptr);
}

}  // namespace
