// The import settings dialog: its template as the plug-in carries it, how it opens, and what
// OK and Annulla leave in the caller's transfer buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "import_dlg.hpp"
#include "module.hpp"

namespace {

TEST(ImportDlgTemplate, IsLaidOutAsTheDialogIsDrawn) {
  TModule module(PLUGIN_MODULE, true, true);
  const DialogTemplate* dlg = module.FindDialog(IDD_IMPORT_SETTINGS);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->style, 0x90CB28C4u);
  EXPECT_EQ(dlg->exStyle, 0u);
  EXPECT_STREQ(dlg->className, "bordlg_gray");
  EXPECT_STREQ(dlg->caption, "-- Impostazioni import --");
  EXPECT_EQ(dlg->fontPointSize, 8);
  EXPECT_STREQ(dlg->fontName, "MS Sans Serif");
  EXPECT_EQ(std::make_tuple(dlg->x, dlg->y, dlg->cx, dlg->cy), std::make_tuple(162, 113, 291, 78));

  struct Item {
    const char* className;
    int id;
    const char* text;
    std::uint32_t style;
    int x, y, cx, cy;
  };
  const Item expected[] = {
      {"Static", -1, " Scegli il punto sul quale definire la stazione GPS: ", 0x50000002, 6, 12, 166, 12},
      {"ComboBox", 15001, "", 0x50210003, 181, 12, 95, 248},
      {"BorBtn", 1, "", 0x50010000, 177, 40, 43, 25},
      {"BorBtn", 2, "", 0x50010000, 234, 40, 43, 25},
      {"Button", -1, "Calcola i delta X-Y-Z delle baseline riferiti a: ", 0x50020007, 12, 28, 144, 40},
      {"Button", 15003, "centro di fase", 0x50010009, 89, 41, 59, 16},
      {"Button", 15002, "punto a terra", 0x50010009, 24, 41, 59, 16},
  };
  ASSERT_EQ(dlg->itemCount, std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const DialogItemTemplate& got = dlg->items[i];
    const Item& want = expected[i];
    SCOPED_TRACE("control " + std::to_string(i + 1));
    EXPECT_STREQ(got.className, want.className);
    EXPECT_EQ(got.id, want.id);
    EXPECT_STREQ(got.text, want.text);
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ(std::make_tuple(got.x, got.y, got.cx, got.cy), std::make_tuple(want.x, want.y, want.cx, want.cy));
  }
}

class ImportDlgTest : public testing::Test {
protected:
  void SetUp() override {
    for (const char* name : {"BASE", "101", "102"}) data.names.AddString(name);
    data.names.Select(0);
  }
  void TearDown() override { SetModalResponder(nullptr); }

  // Runs the dialog as the import does, answered by `answer`.
  int Run(const std::function<void(TDialog&)>& answer) {
    ImportDlg dialog(&parent, &data, IDD_IMPORT_SETTINGS, &module);
    SetModalResponder(answer);
    const int result = dialog.Execute();
    SetModalResponder(nullptr);
    return result;
  }

  static TComboBox& List(TDialog& d) { return dynamic_cast<TComboBox&>(*d.ChildWithId(IDC_STATION_NAME)); }
  static TCheckBox& Radio(TDialog& d, int id) { return dynamic_cast<TCheckBox&>(*d.ChildWithId(id)); }

  TModule module{PLUGIN_MODULE, true, true};
  TWindow parent{nullptr, "grid"};
  ImportData data;
};

TEST_F(ImportDlgTest, OpensOnTheFirstNameWithTheGroundPointChecked) {
  const int result = Run([](TDialog& d) {
    EXPECT_EQ(List(d).GetCount(), 3);
    EXPECT_EQ(List(d).GetSelIndex(), 0);
    EXPECT_EQ(Radio(d, IDC_GROUND_POINT).GetCheck(), 1u);
    EXPECT_EQ(Radio(d, IDC_PHASE_CENTRE).GetCheck(), 0u);
    d.EvCommand(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(data.names.GetSelIndex(), 0);
  EXPECT_EQ(data.groundPointWord, 1);
  EXPECT_EQ(data.phaseCentreWord, 0);
}

TEST_F(ImportDlgTest, OkCopiesTheNameAndThePhaseCentreChoice) {
  const int result = Run([](TDialog& d) {
    List(d).SetSelIndex(2);
    Radio(d, IDC_PHASE_CENTRE).Click();
    d.EvCommand(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  char chosen[16];
  data.names.GetSelString(chosen, sizeof chosen);
  EXPECT_STREQ(chosen, "102");
  EXPECT_EQ(data.groundPointWord, 0);
  EXPECT_EQ(data.phaseCentreWord, 1);
}

TEST_F(ImportDlgTest, AnnullaLeavesTheCallersDataAsItWas) {
  const int result = Run([](TDialog& d) {
    List(d).SetSelIndex(1);
    Radio(d, IDC_PHASE_CENTRE).Click();
    d.EvCommand(IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(data.names.GetSelIndex(), 0);
  EXPECT_EQ(data.groundPointWord, 1);
  EXPECT_EQ(data.phaseCentreWord, 0);
}

TEST_F(ImportDlgTest, AnEmptyListCanBeConfirmed) {
  ImportData empty;
  empty.names.Select(0);
  ImportDlg dialog(&parent, &empty, IDD_IMPORT_SETTINGS, &module);
  SetModalResponder([](TDialog& d) {
    EXPECT_EQ(List(d).GetCount(), 0);
    d.EvCommand(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  char chosen[16] = "x";
  EXPECT_EQ(empty.names.GetSelString(chosen, sizeof chosen), -1);
  EXPECT_STREQ(chosen, "");
}

TEST(ImportDataTest, AssignmentCopiesTheChecksOnly) {
  ImportData a, b;
  a.names.AddString("A");
  b.groundPointWord = 0;
  b.phaseCentreWord = 1;
  a = b;
  EXPECT_EQ(a.groundPointWord, 0);
  EXPECT_EQ(a.phaseCentreWord, 1);
  EXPECT_EQ(a.names.GetStrings().size(), 1u);
  const ImportData& self = a;  // self-assignment, as it arises through a reference
  a = self;
  EXPECT_EQ(a.phaseCentreWord, 1);
}

}  // namespace
