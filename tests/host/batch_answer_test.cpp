// The batch answer's choice of the station in the dialog's list: by the plug-in's comparison of
// names first, then by the text a name shows, and what it notes when the station is not there.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dialog/batch_answer.hpp"

using namespace gpsimport::dialog;

namespace {

struct ChoiceCase {
  const char* what;
  PackedStrings names;
  std::string station;
  std::optional<int> chosen;
};

TEST(BatchAnswerChoose, TakesTheNameByItsBytesThenByItsShownText) {
  const ChoiceCase cases[] = {
      {"the same bytes", {"STAZ", "R1", "R2"}, "R1", 1},
      {"letter case counts", {"a1", "A1"}, "A1", 1},
      {"Latin-1 bytes typed as the text they show", {"R1", "CITT\xC0"}, "CITTÀ", 1},
      {"Latin-1 bytes given as they are", {"CITTÀ", "CITT\xC0"}, "CITT\xC0", 1},
      // A name of the very bytes typed wins over an earlier one that only shows the same text.
      {"the same bytes before the same text", {"CITT\xC0", "CITTÀ"}, "CITTÀ", 1},
      {"the first of two that show the same text", {"CITT\xC0", "R1", "CITT\xC0"}, "CITTÀ", 0},
      {"shown text is no looser match", {"CITT\xC0"}, "CITTA", std::nullopt},
      {"no name at all", {}, "STAZ", std::nullopt},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    BatchAnswer answer;
    answer.station = c.station;
    EXPECT_EQ(answer.Choose(c.names), c.chosen);
    EXPECT_EQ(answer.stationMissing, !c.chosen.has_value());
  }
}

// Their bytes, which the message shows by the terminal's rule.
TEST(BatchAnswerChoose, AMissingStationNotesTheFirstNames) {
  std::vector<std::string> names{"CITT\xC0", "PERCH\xC9"};
  for (int i = 0; names.size() < BatchAnswer::kNamesShown + 2; ++i) names.push_back("P" + std::to_string(i));
  BatchAnswer answer;
  answer.station = "NESSUNO";
  PackedStrings list;
  for (const std::string& name : names) list.Add(name);
  EXPECT_EQ(answer.Choose(list), std::nullopt);
  EXPECT_TRUE(answer.stationMissing);
  EXPECT_EQ(answer.nameCount, static_cast<int>(names.size()));
  ASSERT_EQ(answer.firstNames.size(), BatchAnswer::kNamesShown);
  for (std::size_t i = 0; i < BatchAnswer::kNamesShown; ++i) EXPECT_EQ(answer.firstNames[i], names[i]);
}

TEST(BatchAnswerChoose, CancelChoosesNothing) {
  BatchAnswer answer;
  answer.station = "STAZ";
  answer.cancel = true;
  EXPECT_EQ(answer.Choose({"STAZ"}), std::nullopt);
  EXPECT_FALSE(answer.stationMissing);
}

}  // namespace
