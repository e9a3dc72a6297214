// Point names' keys: equal exactly when lstrcmpA finds the names equal, on every platform, and
// their hashes with letter case ignored equal for the same name and for names differing in case
// only.
#include "name_key.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lstrcmp.hpp"

namespace {

// Names that Windows compares by the user's locale: Latin-1 accents and ligatures, a soft
// hyphen (0xAD), which its comparison may ignore, C0 and C1 controls, letter case; and printable
// ASCII. Elsewhere each is a name of its own bytes.
const std::vector<std::string> kNames = {
    "AB", "A\xAD" "B", "A\xAD\xAD" "B", "\xAD" "AB", "ab", "coop", "co-op", "co\xF6p", "CO\xD6P", "\xE6r", "aer",
    "\xC6R", "\xC9T", "\xE9t", "ET", "et", "e\x01t", "A\x85", "A", "P-1", "P_1", "", "R1", "R1 ", "r1"};

TEST(NameKey, KeysAreEqualExactlyWhenLstrcmpAFindsTheNamesEqual) {
  for (const std::string& a : kNames) {
    for (const std::string& b : kNames) {
      SCOPED_TRACE("\"" + a + "\" and \"" + b + "\"");
      const NameKey keyA(a.c_str()), keyB(b.c_str());
      EXPECT_EQ(keyA == keyB, lstrcmpA(a.c_str(), b.c_str()) == 0);
      if (keyA == keyB) {
        EXPECT_EQ(keyA.Hash(), keyB.Hash());
        EXPECT_EQ(NameKey::HashIgnoringCase(a.c_str()), NameKey::HashIgnoringCase(b.c_str()));
      }
    }
  }
}

#ifdef _WIN32
// The system's comparison finds different bytes equal (Wine's too): so must the keys.
TEST(NameKey, OnWindowsASoftHyphenMakesNoOtherName) {
  EXPECT_EQ(lstrcmpA("AB", "A\xAD" "B"), 0);
  EXPECT_EQ(NameKey("AB"), NameKey("A\xAD" "B"));
  EXPECT_EQ(NameKey("AB").Hash(), NameKey("A\xAD" "B").Hash());
}
#endif

TEST(NameKey, HashedIgnoringCaseNamesDifferingInTheCaseOfAToZMeet) {
  const struct {
    const char* a;
    const char* b;
  } kPairs[] = {{"staz", "STAZ"}, {"a1", "A1"}, {"Punto-Lungo-7", "pUNTO-lUNGO-7"}, {"co\xF6p", "CO\xF6P"}};
  for (const auto& p : kPairs) {
    SCOPED_TRACE(std::string(p.a) + " and " + p.b);
    EXPECT_NE(NameKey(p.a), NameKey(p.b));
    EXPECT_EQ(NameKey::HashIgnoringCase(p.a), NameKey::HashIgnoringCase(p.b));
  }
  // Only letters have a case.
  EXPECT_NE(NameKey::HashIgnoringCase("P-1"), NameKey::HashIgnoringCase("P_1"));
}

}  // namespace
