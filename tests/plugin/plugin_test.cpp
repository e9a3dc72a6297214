// The plug-in as a host sees it: its two plain exports, and imports through the entry with the
// dialog answered, including the paths that end early: a failed dialog, a failing stream, an
// exception from the host, and the plug-in's unloading once the host lets go of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "controls.hpp"
#include "dialog.hpp"
#include "import_view.hpp"
#include "plugin_entry_points.hpp"
#include "scratch.hpp"
#include "host_grid.hpp"

#if defined(_WIN32)
#include "dialog/window_classes.hpp"
using namespace gpsimport::dialog;
#else
#include <dlfcn.h>
#endif

namespace {

// The plug-in's library, opened by the system's loader as a host opens it.
#if defined(_WIN32)
void* OpenLibrary(const char* path) { return LoadLibraryA(path); }
void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
bool IsLoaded(const char* path) { return GetModuleHandleA(path) != nullptr; }
template <class Function>
Function Export(void* library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(library), name)));
}
#else
void* OpenLibrary(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
void CloseLibrary(void* library) { dlclose(library); }
bool IsLoaded(const char* path) { return dlopen(path, RTLD_NOW | RTLD_NOLOAD) != nullptr; }
template <class Function>
Function Export(void* library, const char* name) {
  return reinterpret_cast<Function>(dlsym(library, name));
}
#endif

const std::string kStation =
    "|IRE\\BASE |HR \\1.500|WGX\\4364341.7178|WGY\\850174.9363|WGZ\\4557802.5794|EHT\\x"
    "|DAS\\20240516|ORS\\07:38|\n";
std::string Rover(const std::string& name, const std::string& date) {
  return "|IRO\\" + name + " |HR \\1.800|WGX\\4364399.5912|WGY\\849984.5639|WGZ\\4557801.7124|EHT\\x" +
         (date.empty() ? "" : "|DAS\\" + date + "|ORS\\08:15") + "|CD \\" + std::string(31, ' ') + "PALO|PDO\\2.5|\n";
}

class View : public ImportView {
public:
  void AfterImport1() override { ++after1; }
  void AfterImport2() override { ++after2; }
  int after1 = 0, after2 = 0;
};

// A stream buffer that serves `text` and then fails, as a read error on a device does.
class FailingBuffer : public std::streambuf {
public:
  explicit FailingBuffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

protected:
  int_type underflow() override {
    ++reads;
    throw std::ios_base::failure("device error");
  }

public:
  int reads = 0;

private:
  std::string text_;
};

class PluginTest : public testing::Test {
protected:
  void SetUp() override {
#if defined(_WIN32)
    RegisterWindowClasses();  // as the host does: the dialog's template names its classes
#endif
    handle_ = OpenLibrary(PLUGIN_MODULE);
    ASSERT_NE(handle_, nullptr) << "cannot load " << PLUGIN_MODULE;
    insert_ = Export<InsertRecsFromGpsFn>(handle_, kInsertRecsFromGpsExport);
    help_ = Export<GetHelpFileNameFn>(handle_, kGetHelpFileNameExport);
    grid_.OnRow([this](const ImpGpsData& row) { rows.push_back(row); });
  }
  void TearDown() override {
    SetModalResponder(nullptr);
    if (handle_ != nullptr) CloseLibrary(handle_);
  }

  // Answers the dialog: OK on `station` with the ground point, or Annulla when empty.
  static void Answer(const std::string& station) {
    SetModalResponder([station](TDialog& d) {
      auto& list = dynamic_cast<TComboBox&>(*d.ChildWithId(15001));
      const PackedStrings names = list.GetStrings();
      for (std::size_t i = 0; i < names.Count(); ++i) {
        if (names[i] == station) list.SetSelIndex(static_cast<int>(i));
      }
      d.EvCommand(station.empty() ? IDCANCEL : IDOK);
    });
  }

  std::string WriteFile(const std::string& text) {
    const std::filesystem::path path = scratch::Folder() / "export.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  void Import(std::ifstream& input, unsigned long cdp = 7) {
    insert_(0, PLUGIN_MODULE, cdp, &view, grid_, 0, 0, input, "text", false);
  }
  void Import(const std::string& text) {
    std::ifstream input(WriteFile(text), std::ios::binary);
    Import(input);
  }

  void* handle_ = nullptr;
  InsertRecsFromGpsFn insert_ = nullptr;
  GetHelpFileNameFn help_ = nullptr;
  TWindow parent_{nullptr, "grid"};
  HostGrid grid_{&parent_};
  View view;
  std::vector<ImpGpsData> rows;
};

TEST_F(PluginTest, ExportsTheTwoEntriesUnderPlainNames) {
  EXPECT_NE(insert_, nullptr);
  ASSERT_NE(help_, nullptr);
  char first[64], second[64] = "stale bytes that must not survive";
  EXPECT_EQ(help_(first), first);
  help_(second);
  EXPECT_STREQ(first, "leica_rx1250xc.html");
  EXPECT_STREQ(second, first);
  // The help document is installed where the plug-in is, and states the project's version.
  std::ifstream page(std::filesystem::path(PLUGIN_MODULE).parent_path() / first, std::ios::binary);
  std::ostringstream text;
  text << page.rdbuf();
  EXPECT_NE(text.str().find("Plug-in version " GPSIMPORT_VERSION "."), std::string::npos);
}

#if !defined(_WIN32)
// The names the plug-in's dynamic symbol table defines, as nm lists them. (A DLL's export table
// is read by a test of its own.)
std::set<std::string> DefinedDynamicSymbols(const char* path) {
  std::set<std::string> names;
  FILE* nm = popen(("nm -D --defined-only " + std::string(path)).c_str(), "r");
  if (nm == nullptr) return names;
  char line[512];
  while (std::fgets(line, sizeof line, nm) != nullptr) {
    char address[64], type[8], name[400];
    if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3 && std::strncmp(name, "__", 2) != 0) {
      names.insert(name);  // names starting with "__" are the sanitizers' own
    }
  }
  pclose(nm);
  return names;
}

TEST(PluginSymbols, OnlyTheEntriesAndTheResourcesAreExported) {
  const std::set<std::string> expected = {"GetHelpFileName", "InsertRecsFromGps", "ModuleResources"};
  EXPECT_EQ(DefinedDynamicSymbols(PLUGIN_MODULE), expected);
}
#endif

TEST_F(PluginTest, HandsTheDataPageOnAndEmitsOnOk) {
  Answer("BASE");
  Import(kStation + Rover("0101", "20240516") + Rover("102", ""));
  EXPECT_EQ(GetHCurCdp(), 7u);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_STREQ(rows[0].stationName, "BASE");
  EXPECT_STREQ(rows[0].roverName, "101");
  EXPECT_STREQ(rows[1].stationName, "");
  EXPECT_EQ(view.after1, 1);
  EXPECT_EQ(view.after2, 1);
}

TEST_F(PluginTest, OnlyOkGoesOn) {
  Answer("");  // Annulla
  Import(kStation + Rover("101", ""));
#if !defined(_WIN32)
  SetModalResponder(nullptr);  // nobody to answer (on Windows the person at the desktop is): the run fails
  Import(kStation + Rover("101", ""));
#endif
  SetModalResponder([](TDialog&) {});  // the run is left going
  Import(kStation + Rover("101", ""));
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(view.after1 + view.after2, 0);
}

TEST_F(PluginTest, EachImportStartsItsTimeRangeAfresh) {
  Answer("BASE");
  Import(kStation + Rover("101", "20240516"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].firstDate, "16-05-2024");
  rows.clear();
  Import("|IRE\\BASE |HR \\1.500|WGX\\4364341.7|WGY\\850174.9|WGZ\\4557802.5|E\n" + Rover("101", ""));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].firstDate, "31-12-2099");
  EXPECT_STREQ(rows[0].firstTime, "23:59");
  EXPECT_STREQ(rows[0].lastDate, "01-01-1970");
  EXPECT_STREQ(rows[0].lastTime, "00:00");
}

TEST_F(PluginTest, AStreamThatFailsEndsTheReadingPass) {
  // Two whole lines, then half a line, then a read error: the pass stops at the error instead
  // of asking the failed stream again up to the line limit.
  const std::string rover = Rover("101", "");
  FailingBuffer failing(kStation + rover + rover.substr(0, 20));
  std::ifstream input;
  static_cast<std::ios&>(input).rdbuf(&failing);
  Answer("BASE");
  Import(input);
  EXPECT_LE(failing.reads, 2);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].roverName, "101");
}

TEST_F(PluginTest, AStreamThatFailsAfterAnyByteGivesTheWholeLinesBeforeIt) {
  const std::string text = kStation + Rover("101", "20240516") + Rover("102", "");
  for (std::size_t k = 0; k <= text.size(); ++k) {
    SCOPED_TRACE("fails after " + std::to_string(k) + " bytes");
    // The names of the lines whose line feed lies within the first k bytes.
    std::vector<std::string> expected;
    for (std::size_t end = text.find('\n'), n = 0; end != std::string::npos && end < k; end = text.find('\n', end + 1)) {
      expected.push_back(std::vector<std::string>{"BASE", "101", "102"}[n++]);
    }
    std::vector<std::string> offered;
    SetModalResponder([&offered](TDialog& d) {
      const PackedStrings names = dynamic_cast<TComboBox&>(*d.ChildWithId(15001)).GetStrings();
      offered.assign(names.begin(), names.end());
      d.EvCommand(IDCANCEL);
    });
    FailingBuffer failing(text.substr(0, k));
    std::ifstream input;
    static_cast<std::ios&>(input).rdbuf(&failing);
    Import(input);
    EXPECT_EQ(offered, expected);
    EXPECT_LE(failing.reads, 1);
  }
}

TEST_F(PluginTest, AStreamThatThrowsPassesTheExceptionOnAndLeavesNothingBehind) {
  // A host that asks its stream to throw gets the exception from the entry; the sanitizers
  // check that the import's table, names and dialog are released on the way.
  const std::string text = kStation + Rover("101", "");
  FailingBuffer failing(text);
  std::ifstream input;
  static_cast<std::ios&>(input).rdbuf(&failing);
  input.exceptions(std::ios::badbit);
  Answer("BASE");
  EXPECT_THROW(Import(input), std::ios_base::failure);
  EXPECT_TRUE(rows.empty());
  Import(text);  // the next import runs as if nothing had happened
  EXPECT_EQ(rows.size(), 1u);
}

TEST_F(PluginTest, AnExceptionFromTheHostReachesItAndTheNextImportRuns) {
  grid_.OnRow([](const ImpGpsData&) { throw std::runtime_error("grid full"); });
  Answer("BASE");
  EXPECT_THROW(Import(kStation + Rover("101", "")), std::runtime_error);
  EXPECT_EQ(view.after1, 0);
  grid_.OnRow([this](const ImpGpsData& row) { rows.push_back(row); });
  Import(kStation + Rover("101", ""));
  EXPECT_EQ(rows.size(), 1u);
}

TEST_F(PluginTest, ImportsLeaveNoReferenceToThePlugin) {
  Answer("BASE");
  Import(kStation + Rover("101", ""));
  Answer("");
  for (int i = 0; i < 5; ++i) Import(kStation);
  // Once the host lets go of the plug-in, nothing an import made keeps it loaded.
  CloseLibrary(handle_);
  handle_ = nullptr;
  EXPECT_FALSE(IsLoaded(PLUGIN_MODULE));
}

}  // namespace
