// The framework's modules, dialogs and controls: templates found through the module, the transfer
// walked in creation order, the response tables, lists, radio groups, button faces, the modal run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "combo_box_data.hpp"
#include "controls.hpp"
#include "dialog.hpp"
#include "module.hpp"

namespace {

constexpr int kTestDialog = 100;

// The transfer buffer of the test dialog, in the order its controls are created.
struct TestData {
  TComboBoxData list;
  std::uint16_t a1 = 1, a2 = 0, b1 = 0, check = 1;
};

class TestDialog : public TDialog {
public:
  TestDialog(TWindow* parent, TestData* data, TModule* module, bool withStray = false)
      : TDialog(parent, kTestDialog, module) {
    list = new TComboBox(this, 10);
    a1 = new TRadioButton(this, 11);
    a2 = new TRadioButton(this, 12);
    b1 = new TRadioButton(this, 13);
    check = new TCheckBox(this, 14);
    if (withStray) new TCheckBox(this, 99);  // no such control in the template
    SetTransferBuffer(data);
  }
  int okCalls = 0;
  TComboBox* list;
  TRadioButton *a1, *a2, *b1;
  TCheckBox* check;

protected:
  void CmOk() {
    ++okCalls;
    TDialog::CmOk();
  }
  DECLARE_RESPONSE_TABLE(TestDialog);
};

DEFINE_RESPONSE_TABLE1(TestDialog, TDialog)
  EV_COMMAND(IDOK, CmOk)
END_RESPONSE_TABLE

class DialogTest : public testing::Test {
protected:
  void SetUp() override {
    data.list.AddString("uno");
    data.list.AddString("due");
    data.list.AddString("tre", true);
  }
  void TearDown() override { SetModalResponder(nullptr); }

  // Runs the test dialog answered by `answer`.
  int Run(const std::function<void(TestDialog&)>& answer, bool withStray = false) {
    TestDialog dialog(&parent, &data, &module, withStray);
    SetModalResponder([&](TDialog& d) { answer(static_cast<TestDialog&>(d)); });
    const int result = dialog.Execute();
    SetModalResponder(nullptr);
    okCalls = dialog.okCalls;
    return result;
  }

  TModule module{TEST_DIALOGS_MODULE};
  TWindow parent{nullptr, "parent"};
  TestData data;
  int okCalls = 0;
};

TEST(ModuleTest, LoadsByNameAndFindsDialogsById) {
  TModule module(TEST_DIALOGS_MODULE, true, true);
  ASSERT_TRUE(module.IsLoaded());
  const DialogTemplate* dlg = module.FindDialog(kTestDialog);
  ASSERT_NE(dlg, nullptr);
  EXPECT_STREQ(dlg->caption, "Prova \"uno\" \\ due");  // "" and \\ in the script
  EXPECT_EQ(dlg->style, 0x90C80040u);
  EXPECT_EQ(dlg->fontPointSize, 8);
  ASSERT_EQ(dlg->itemCount, 7u);
  EXPECT_EQ(dlg->items[1].id, -1);  // (-1) and -1 alike
  EXPECT_EQ(dlg->items[4].id, -1);
  // Class names are compared without regard to letter case; Windows' resource compiler writes
  // them in capitals.
  EXPECT_STRCASEEQ(dlg->items[5].className, "button");
  EXPECT_EQ(module.FindDialog(101), nullptr);
}

TEST(ModuleTest, AModuleThatMustLoadThrowsWhenItCannot) {
  EXPECT_THROW(TModule("/nonexistent/module.so", true, true), TXInvalidModule);
  TModule unloaded("/nonexistent/module.so", false, false);
  EXPECT_FALSE(unloaded.IsLoaded());
  EXPECT_EQ(unloaded.FindDialog(kTestDialog), nullptr);
  TModule optional("/nonexistent/module.so", true, false);
  EXPECT_FALSE(optional.IsLoaded());
}

TEST_F(DialogTest, SetupLoadsTheControlsFromTheTransferBuffer) {
  Run([](TestDialog& d) {
    EXPECT_TRUE(d.IsRunning());
    ASSERT_NE(d.GetTemplate(), nullptr);
    EXPECT_EQ(d.list->GetCount(), 3);
    EXPECT_EQ(d.list->GetSelIndex(), 2);
    EXPECT_EQ(d.a1->GetCheck(), 1u);
    EXPECT_EQ(d.a2->GetCheck(), 0u);
    EXPECT_EQ(d.check->GetCheck(), 1u);
    d.EvCommand(IDCANCEL);
  });
}

TEST_F(DialogTest, AListGivesItsEntriesOneAtATimeOrAllAtOnce) {
  Run([](TestDialog& d) {
    EXPECT_EQ(d.list->GetStrings(), (PackedStrings{"uno", "due", "tre"}));
    char entry[] = "xxxxx";
    EXPECT_EQ(d.list->GetStringLen(1), 3);
    EXPECT_EQ(d.list->GetString(entry, 1), 3);
    EXPECT_STREQ(entry, "due");
    EXPECT_EQ(d.list->GetStringLen(3), int{TComboBox::kError});  // a copy: the DLL exports no constant
    d.list->ClearList();
    EXPECT_TRUE(d.list->GetStrings().Empty());
    d.list->AddString("");
    d.list->AddString("quattro");
    EXPECT_EQ(d.list->GetStrings(), (PackedStrings{"", "quattro"}));
    d.EvCommand(IDCANCEL);
  });
}

TEST_F(DialogTest, OkCopiesTheControlsBackThroughTheDerivedHandler) {
  const int result = Run([](TestDialog& d) {
    d.list->SetSelIndex(0);
    d.a2->Click();
    d.check->Click();
    d.EvCommand(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(okCalls, 1);  // the derived table is searched before the base's
  EXPECT_EQ(data.list.GetSelIndex(), 0);
  EXPECT_EQ(data.list.GetStrings().Count(), 3u);
  EXPECT_EQ(data.a1, 0);
  EXPECT_EQ(data.a2, 1);
  EXPECT_EQ(data.check, 0);
}

TEST_F(DialogTest, CancelCopiesNothing) {
  const int result = Run([](TestDialog& d) {
    d.list->SetSelIndex(0);
    d.a2->Click();
    d.EvCommand(IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(okCalls, 0);
  EXPECT_EQ(data.list.GetSelIndex(), 2);
  EXPECT_EQ(data.a1, 1);
  EXPECT_EQ(data.a2, 0);
}

TEST_F(DialogTest, ARadioClickUnchecksOnlyItsOwnGroup) {
  Run([](TestDialog& d) {
    d.b1->SetCheck(1);
    d.a2->Click();
    EXPECT_EQ(d.a1->GetCheck(), 0u);
    EXPECT_EQ(d.a2->GetCheck(), 1u);
    EXPECT_EQ(d.b1->GetCheck(), 1u);  // another group
    EXPECT_EQ(d.check->GetCheck(), 1u);
    d.a1->Click();
    EXPECT_EQ(d.a2->GetCheck(), 0u);
    d.a1->SetCheck(0);  // a program's SetCheck touches its own button only
    EXPECT_EQ(d.a2->GetCheck(), 0u);
    d.EvCommand(IDCANCEL);
  });
}

TEST_F(DialogTest, ARunNoOneEndsFails) {
  // A responder that leaves the dialog running, and a control object that the template lacks.
  EXPECT_EQ(Run([](TestDialog&) {}), TDialog::kRunFailed);
  EXPECT_EQ(Run([](TestDialog& d) { d.EvCommand(IDOK); }, true), TDialog::kRunFailed);
  EXPECT_EQ(data.list.GetSelIndex(), 2);
#if !defined(_WIN32)
  // With no responder there is no one to answer (on Windows the person at the desktop is).
  TestDialog dialog(&parent, &data, &module);
  EXPECT_EQ(dialog.Execute(), TDialog::kRunFailed);
#endif
  // Nor with a template the module does not carry.
  SetModalResponder([](TDialog& d) { d.EvCommand(IDOK); });
  TDialog missing(&parent, 101, &module);
  EXPECT_EQ(missing.Execute(), TDialog::kRunFailed);
}

TEST_F(DialogTest, AnExceptionFromTheResponderLeavesTheDialogClosed) {
  TestDialog dialog(&parent, &data, &module);
  SetModalResponder([](TDialog&) { throw std::runtime_error("host failure"); });
  EXPECT_THROW(dialog.Execute(), std::runtime_error);
  EXPECT_FALSE(dialog.IsRunning());
  EXPECT_EQ(dialog.GetTemplate(), nullptr);
}

#if defined(_WIN32)
TEST_F(DialogTest, TheControlsAreTheSystemsWindowsWhileTheDialogRuns) {
  HWND window = nullptr;
  Run([&window](TestDialog& d) {
    window = d.GetHandle();
    ASSERT_TRUE(IsWindow(window));
    char caption[64] = "";
    GetWindowTextA(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "Prova \"uno\" \\ due");
    EXPECT_EQ(d.list->GetHandle(), GetDlgItem(window, 10));
    EXPECT_EQ(d.check->GetHandle(), GetDlgItem(window, 14));
    // The set-up filled the system's list and checked its buttons.
    EXPECT_EQ(SendMessageA(GetDlgItem(window, 10), CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(GetDlgItem(window, 10), CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(GetDlgItem(window, 11), BM_GETCHECK, 0, 0), BST_CHECKED);
    d.EvCommand(IDCANCEL);
  });
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(DialogTest, InputThatTheResponderPostsIsHandledBeforeTheRunIsJudged) {
  // As a user would: pick the first entry, click a2, then OK; the derived handler takes it.
  const int result = Run([](TestDialog& d) {
    PostMessageA(d.list->GetHandle(), CB_SETCURSEL, 0, 0);
    PostMessageA(d.a2->GetHandle(), BM_CLICK, 0, 0);
    PostMessageA(d.GetHandle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(okCalls, 1);
  EXPECT_EQ(data.list.GetSelIndex(), 0);
  EXPECT_EQ(data.a1, 0);
  EXPECT_EQ(data.a2, 1);
  // Input that does not end the run leaves it to fail once handled.
  EXPECT_EQ(Run([](TestDialog& d) { PostMessageA(d.a1->GetHandle(), BM_CLICK, 0, 0); }), TDialog::kRunFailed);
  EXPECT_EQ(data.a1, 0);
}
#endif

#if !defined(_WIN32)
TEST(ButtonFaceTest, FacesAreFoundByClassLetterCaseAsideAndById) {
  RegisterButtonFace("FaceTestBtn", IDOK, "Va bene");
  RegisterButtonFace("facetestbtn", IDCANCEL, "Lascia");
  EXPECT_STREQ(GetButtonFace("FACETESTBTN", IDOK), "Va bene");
  EXPECT_STREQ(GetButtonFace("FaceTestBtn", IDCANCEL), "Lascia");
  EXPECT_EQ(GetButtonFace("FaceTestBtn", 3), nullptr);
  EXPECT_EQ(GetButtonFace("FaceTestBt", IDOK), nullptr);
  EXPECT_EQ(GetButtonFace("FaceTestBtns", IDOK), nullptr);
  RegisterButtonFace("FACETESTBTN", IDOK, "OK");  // the same class and id: a new face
  EXPECT_STREQ(GetButtonFace("FaceTestBtn", IDOK), "OK");
}
#endif

TEST(WindowTest, ChildrenAreOwnedByTheirParent) {
  auto* parent = new TWindow(nullptr, "top");
  auto* child = new TWindow(parent);
  auto* grandchild = new TCheckBox(child, 7);
  EXPECT_EQ(parent->GetChildren().size(), 1u);
  EXPECT_EQ(child->ChildWithId(7), grandchild);
  delete grandchild;  // leaves its parent's list
  EXPECT_TRUE(child->GetChildren().empty());
  new TCheckBox(child, 8);
  delete parent;  // and the rest goes with the parent; the sanitizers see no leak
}

}  // namespace
