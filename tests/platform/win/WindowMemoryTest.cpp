/*
 * Checks windows and messages, message boxes, global memory and the last-error value of the win
 * layer. A window procedure records its calls in a global list, and a replacement user interface
 * records boxes and beeps, so a test can compare what arrived with what it sent. The fixture
 * empties the list before a test and detaches the interface after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/win/Windows.h"

namespace {

struct TSeen {
  win::HWND Wnd;
  win::UINT Msg;
  win::WPARAM W;
  win::LPARAM L;
};
// Global because the window procedure is a plain function and has no test object to write to.
std::vector<TSeen> gSeen;

win::LRESULT WINAPI HostProc(win::HWND wnd, win::UINT msg, win::WPARAM w, win::LPARAM l) {
  gSeen.push_back({wnd, msg, w, l});
  // Only for this message is l taken as an address; the other message used here passes 0, which
  // must not be dereferenced.
  if (msg == 0x1590) *reinterpret_cast<int*>(l) = 99;  // writes into the caller's request
  // Adding one ties the result to the argument, so 7 gives 8, and tells it from the 0 of a window
  // without a procedure.
  return static_cast<win::LRESULT>(w + 1);
}

class RecordingUi : public win::IWindowsUi {
 public:
  int MessageBox(win::HWND owner, const std::string& text, const std::string& caption, win::UINT type) override {
    Boxes.push_back({owner, text, caption, type});
    // No default answer is IDYES, so receiving it proves that this object was asked.
    return win::IDYES;
  }
  void Beep(win::UINT type) override { Beeps.push_back(type); }
  struct Box {
    win::HWND Owner;
    std::string Text, Caption;
    win::UINT Type;
  };
  std::vector<Box> Boxes;
  std::vector<win::UINT> Beeps;
};

class WindowMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ConfigurePlatform(win::TPlatformConfig{});
    gSeen.clear();
  }
  void TearDown() override {
    // A failed ASSERT leaves a test before its own reset. Without this call the platform would
    // keep a pointer to a destroyed local object.
    win::SetWindowsUi(nullptr);
    win::ConfigurePlatform(win::TPlatformConfig{});
  }
};

TEST_F(WindowMemoryTest, SendMessageRunsTheProcedureSynchronously) {
  win::HWND wnd = win::CreateWindowHandle(HostProc, 1234);
  ASSERT_TRUE(win::IsWindow(wnd));
  EXPECT_EQ(win::GetWindowUserData(wnd), 1234);
  int request = 0;
  EXPECT_EQ(win::SendMessageA(wnd, 0x1590, 7, reinterpret_cast<win::LPARAM>(&request)), 8);
  EXPECT_EQ(request, 99);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].Wnd, wnd);
  EXPECT_EQ(gSeen[0].Msg, 0x1590u);

  win::HWND silent = win::CreateWindowHandle(nullptr);
  EXPECT_EQ(win::SendMessageA(silent, 0x3401, 1, 0), 0);
  EXPECT_TRUE(win::DestroyWindow(silent));

  EXPECT_TRUE(win::DestroyWindow(wnd));
  // The handles are one already destroyed, a null one and one that was not created here.
  struct Case {
    win::HWND Wnd;
  } dead[] = {{wnd}, {nullptr}, {reinterpret_cast<win::HWND>(0x1234)}};
  for (std::size_t i = 0; i < std::size(dead); ++i) {
    // Cleared first, so that the 1400 must come from this send and not from the row before.
    win::SetLastError(0);
    EXPECT_EQ(win::SendMessageA(dead[i].Wnd, 0x3401, 1, 0), 0) << "case " << i;
    EXPECT_EQ(win::GetLastError(), 1400u) << "case " << i;
    EXPECT_FALSE(win::IsWindow(dead[i].Wnd)) << "case " << i;
  }
  // Still the one message from the start: nothing sent to a dead handle reached the procedure.
  EXPECT_EQ(gSeen.size(), 1u);
  EXPECT_FALSE(win::DestroyWindow(wnd));
}

// Without a back end the answer is the declining button where there is one, so a yes/no question
// gets No. An icon flag does not change it.
TEST_F(WindowMemoryTest, MessageBoxesGoToTheBackEndOrAnswerTheDefaults) {
  struct Case {
    win::UINT Type;
    int Answer;
  } defaults[] = {{win::MB_OK, win::IDOK},
                  {win::MB_OK | win::MB_ICONWARNING, win::IDOK},
                  {win::MB_OKCANCEL, win::IDCANCEL},
                  {win::MB_YESNO | win::MB_ICONWARNING, win::IDNO},
                  {win::MB_YESNOCANCEL, win::IDCANCEL}};
  for (std::size_t i = 0; i < std::size(defaults); ++i)
    EXPECT_EQ(win::MessageBoxA(nullptr, "t", "c", defaults[i].Type), defaults[i].Answer) << "case " << i;

  RecordingUi ui;
  // The call returns the interface it replaces: null here, and &ui when it is detached below.
  EXPECT_EQ(win::SetWindowsUi(&ui), nullptr);
  win::HWND owner = win::CreateWindowHandle(nullptr);
  EXPECT_EQ(win::MessageBoxA(owner, "text", "JPEG Compress Infomation", win::MB_YESNO), win::IDYES);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].Owner, owner);
  EXPECT_EQ(ui.Boxes[0].Text, "text");
  EXPECT_EQ(ui.Boxes[0].Caption, "JPEG Compress Infomation");
  EXPECT_EQ(ui.Boxes[0].Type, win::MB_YESNO);
  const unsigned before = win::BeepCount();
  EXPECT_TRUE(win::MessageBeep(win::MB_ICONWARNING));
  EXPECT_EQ(win::BeepCount(), before + 1);
  EXPECT_EQ(ui.Beeps, std::vector<win::UINT>{win::MB_ICONWARNING});
  EXPECT_EQ(win::SetWindowsUi(nullptr), &ui);
  win::DestroyWindow(owner);
}

TEST_F(WindowMemoryTest, GlobalMemoryAndItsFailureHooks) {
  // Blocks are counted against this starting number, so blocks held from elsewhere do not matter.
  const std::size_t inUse = win::GlobalBlocksInUse();
  win::HGLOBAL fixed = win::GlobalAlloc(win::GPTR, 16);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(win::GlobalLock(fixed), fixed);  // a fixed block's handle is its address
  win::HGLOBAL moveable = win::GlobalAlloc(win::GHND, 100);
  ASSERT_NE(moveable, nullptr);
  EXPECT_EQ(win::GlobalSize(moveable), 100u);
  auto* p = static_cast<unsigned char*>(win::GlobalLock(moveable));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0] | p[99], 0);  // zero-initialised
  std::memset(p, 0xAB, 100);
  // False here means that the last lock is gone, not that the call failed.
  EXPECT_FALSE(win::GlobalUnlock(moveable));  // unlocked now
  EXPECT_EQ(win::GlobalBlocksInUse(), inUse + 2);

  // The count starts at this call: the first allocation succeeds, the second fails and the third
  // succeeds again.
  win::FailGlobalAllocAt(2);
  win::HGLOBAL first = win::GlobalAlloc(win::GHND, 8);
  EXPECT_NE(first, nullptr);
  win::SetLastError(0);
  EXPECT_EQ(win::GlobalAlloc(win::GHND, 8), nullptr);
  EXPECT_EQ(win::GetLastError(), win::ERROR_NOT_ENOUGH_MEMORY);
  win::HGLOBAL third = win::GlobalAlloc(win::GHND, 8);
  EXPECT_NE(third, nullptr);  // fails once only

  win::FailGlobalLockAt(1);
  EXPECT_EQ(win::GlobalLock(third), nullptr);
  EXPECT_NE(win::GlobalLock(third), nullptr);

  // A null result means freed; a failure returns the handle itself. The third block is still
  // locked and is freed all the same.
  for (win::HGLOBAL h : {fixed, moveable, first, third}) EXPECT_EQ(win::GlobalFree(h), nullptr);
  EXPECT_EQ(win::GlobalFree(moveable), moveable);  // freed already
  EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
  EXPECT_EQ(win::GlobalLock(moveable), nullptr);
  EXPECT_EQ(win::GlobalBlocksInUse(), inUse);
  EXPECT_EQ(win::GlobalAlloc(win::GHND, 0x80000000u), nullptr);
}

TEST_F(WindowMemoryTest, LastErrorIsPerThread) {
  win::SetLastError(5);
  win::DWORD other = 0;
  std::thread t([&] {
    other = win::GetLastError();
    win::SetLastError(21);
  });
  // The thread writes to a local variable by reference, so it must have ended before that is read.
  t.join();
  // The new thread starts at 0 instead of seeing 5, and its 21 does not reach this thread.
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(win::GetLastError(), 5u);
}

}  // namespace
