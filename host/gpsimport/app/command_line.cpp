// The command line: CLI11 builds the two commands' options and help from one description each,
// and each option's value is checked here, before anything is opened.
#include "app/command_line.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/messages.hpp"
#include "decimal_text.hpp"
#include "dialog/dialog_host.hpp"
#include "formats/registry.hpp"
#include "host_grid.hpp"

namespace gpsimport::app {

namespace {

// A count written in decimal digits alone: no sign, blank, base prefix or exponent, which a
// general number reading would take ("010" as eight, "0x10" as sixteen).
bool DecimalCount(const std::string& text, std::uint32_t& n) {
  // Each character is checked to be a digit before from_chars runs, so "+5", " 5", "0x10" and
  // "1e3" fail here, while "010" is read as ten.
  const char* end = text.data() + text.size();
  if (text.empty() || !std::all_of(text.data(), end, [](char c) { return c >= '0' && c <= '9'; })) return false;
  // from_chars reports result_out_of_range past the uint32 maximum, so "4294967296" is refused,
  // and the whole text must be used.
  const auto [stop, error] = std::from_chars(text.data(), end, n);
  return error == std::errc() && stop == end;
}

// A positive number in decimals ("4", "2.5", "30000"), read alike in every locale: no exponent,
// and no infinity or NaN, which would keep everything or nothing.
bool PositiveNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  // The fixed format stops before an exponent, so "1e3" leaves "e3" unread and fails the stop ==
  // end test; a leading '+' is refused by from_chars, and a '-' or zero fails value > 0.
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  return !text.empty() && error == std::errc() && stop == end && std::isfinite(value) && value > 0;
}

// Checks that an option's value is a PositiveNumber; `meaning` tells what it is.
CLI::Validator PositiveNumberCheck(std::string name, std::string meaning) {
  // A CLI11 check passes on an empty string and fails with the returned text as its message; the
  // empty description keeps it out of the help.
  return CLI::Validator(
      [name, meaning](std::string& text) {
        double value;
        return PositiveNumber(text, value) ? std::string() : name + " is " + meaning + ", a positive number in decimals: " + text;
      },
      "", name);
}

// --max-baseline, of the check and of the import, whose notice counts the check's warnings.
void AddMaxBaseline(CLI::App& command, std::string& metres) {
  // Both commands bind this one string, and only one command is parsed per run;
  // capture_default_str lets HelpFormatter show the starting text as "(default: …)".
  command.add_option("--max-baseline", metres, "Tell the baselines longer than this, in metres")
      ->type_name("METRES")
      ->check(PositiveNumberCheck("METRES", "the longest baseline told as fine"))
      ->capture_default_str();
}

// The option parser's `message` as a sentence of ours: lower case where it begins a sentence
// with a word ("The following argument…", "A subcommand…"), not with a name ("EXPORT_FILE…").
std::string UsageSentence(std::string message, const char* help) {
  // Only a capital followed by a lower-case letter or a blank is lowered: "The following…" becomes
  // "the following…", "A subcommand…" becomes "a subcommand…", but "EXPORT_FILE is required" keeps
  // its capital because 'X' is upper case.
  if (message.size() > 1 && std::isupper(static_cast<unsigned char>(message[0])) &&
      (std::islower(static_cast<unsigned char>(message[1])) || message[1] == ' ')) {
    message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
  }
  return message + "; see " + help;
}

// The option that asks for the output `kind`.
std::string OptionOf(const formats::OutputKind& kind) {
  // File outputs are options of their own ("--report"); the printed kinds are values of --format
  // ("--format json").
  return kind.shape == formats::OutputKind::Shape::File ? std::string("--") + kind.name
                                                                   : std::string("--format ") + kind.name;
}

// `choices` as an option's value is written in a usage line: "ground|phase".
std::string Alternatives(const std::vector<std::string>& choices) {
  std::string text;
  // For {"ground", "phase"} the first choice goes in bare and the second after a bar, giving
  // "ground|phase".
  for (const std::string& choice : choices) text += (text.empty() ? "" : "|") + choice;
  return text;
}

// An option's choices: the value must be one of them, and the help shows them as its value.
CLI::Validator OneOf(const std::vector<std::string>& choices) {
  // The help names the choices as the value; the check adds no description of its own to them.
  return CLI::IsMember(choices).description("");
}

// The help as people read it: an option's names as "-h, --help", its value by its name alone
// (NAME, ground|phase), never the parser's type or "REQUIRED", and its default told in its
// description.
class HelpFormatter : public CLI::Formatter {
public:
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    // A space goes after each comma, "-h,--help" becoming "-h, --help"; the search goes on from
    // comma + 2 so that it passes the space just inserted.
    std::string names = CLI::Formatter::make_option_name(option, positional);
    for (std::size_t comma = names.find(','); comma != std::string::npos; comma = names.find(',', comma + 2)) {
      names.insert(comma + 1, " ");
    }
    return names;
  }
  std::string make_option_opts(const CLI::Option* option) const override {
    // Positionals and flags, whose type size is zero, show no value; other options show their type
    // name, which each option here sets to NAME, N, ground|phase and the like.
    return option->get_positional() || option->get_type_size() == 0 ? std::string() : " " + option->get_type_name();
  }
  std::string make_option_desc(const CLI::Option* option) const override {
    // Only options with a non-empty default string, as capture_default_str gives them, get
    // "(default: …)".
    const std::string& value = option->get_default_str();
    return option->get_description() + (value.empty() ? "" : " (default: " + value + ")");
  }
};

#if defined(_WIN32)
// The import's help footer ends with this text, which is empty on Windows.
constexpr const char* kInterruptions = "";  // the console ends the program on Ctrl-C
#else
constexpr const char* kInterruptions = "\nSIGINT, SIGTERM and SIGHUP say on stderr whether the rows were stored, "
                                       "then end the program by the same signal (status 128 + its number in a shell).";
#endif

}  // namespace

std::variant<ImportOptions, CheckOptions, GridOptions, Outcome> ReadCommandLine(const std::vector<std::string>& arguments) {
  CLI::App app{"gpsimport " GPSIMPORT_VERSION " imports the ASCII export of a GNSS field controller through the "
               "leica_rx1250xc plug-in: one row per rover, with its baseline from the chosen reference station."};
  app.footer("Run `gpsimport import --help`, `gpsimport check --help` or `gpsimport grid --help` for each command's "
             "options.");
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("--version", "gpsimport " GPSIMPORT_VERSION);
  // Exactly one of import, check or grid must be named; none, or two, is a usage error.
  app.require_subcommand(1);
  // An argument starting with "/" is a path on every platform, never an option in Windows' style.
  app.allow_windows_style_options(false);

  // Settings that CLI11 can take directly go into options; values that must stay unset when not
  // given are read into strings first and converted once the parse has validated them.
  ImportOptions options;
  std::string reference = "ground";
  std::string format = "table";
  std::string previewRows;
  std::string maxPdop;
  // Starts as the default's text, so the help shows it and the PositiveNumber call after the parse
  // reads it back when the option is not given.
  std::string maxBaseline = ShortestText(CheckLimits::kLongestBaselineDefault);
  CLI::App* import = app.add_subcommand("import", "Import an export file into the grid");
  import->add_option("EXPORT_FILE", options.exportFile, "The controller's ASCII export; - for the standard input")->required()->type_name("FILE");
  // Kept apart from options.station so that the optional stays empty unless --station was given,
  // as the later `if (*station)` decides.
  std::string stationName;
  auto* station = import->add_option("--station", stationName,
                                     "Answer the dialog: choose this point as the reference station")
                      ->type_name("NAME");
  import->add_option("--reference", reference, "End of the baselines on the rovers: ground (\"punto a terra\") or "
                                               "phase (\"centro di fase\")")
      ->type_name("ground|phase")
      ->check(OneOf({"ground", "phase"}))
      ->capture_default_str();
  import->add_flag("--cancel", options.cancel, "Answer the dialog with Annulla: nothing is imported");
  // The count is kept as text until after the parse; the validator guarantees that DecimalCount
  // later succeeds on it.
  auto* preview = import->add_option("--preview", previewRows, "Preview import: read at most N lines, store nothing")
                      ->type_name("N")
                      ->check(CLI::Validator(
                          [](std::string& text) {
                            std::uint32_t n;
                            return DecimalCount(text, n) ? std::string() : "N is a count of lines in decimal digits, "
                                                                           "at most 4294967295: " + text;
                          },
                          "", "N"));
  auto* pdopLimit = import->add_option("--max-pdop", maxPdop, "Leave out of the grid and every output the rovers "
                                                                "whose PDOP is above X, or not a PDOP at all")
                       ->type_name("X")
                       ->check(PositiveNumberCheck("X", "the highest PDOP kept"));
  AddMaxBaseline(*import, maxBaseline);
  import->add_option("--grid", options.gridPath, "SQLite database that keeps the rows (created when missing), "
                                                 "a GeoPackage with layers of points and baselines when "
                                                 "PATH ends in .gpkg; without it the rows are only printed")
      ->type_name("PATH");
  import->add_flag("--again", options.again, "Import an export whose content the grid holds already, once more");
  // The outputs, from their registry: the printed ones as --format's values, each file an option.
  using formats::OutputKind;
  // Only non-file kinds are filled in here: every one becomes a --format value and goes into
  // either the row or the document list, and those that choose features also go into the features
  // list.
  std::vector<std::string> formats, rowFormats, documentFormats, featureFormats;
  std::string formatHelp;
  // Keyed by the kind's address; operator[] in the loop over file kinds creates an entry for every
  // file kind, given or not, so presence in the map never means the option was given.
  std::map<const OutputKind*, std::string> filePaths;
  for (const OutputKind& kind : formats::OutputKinds()) {
    if (kind.shape == OutputKind::Shape::File) continue;
    formatHelp += std::string("  ") + kind.name + ": " + kind.help + "\n";
    formats.push_back(kind.name);
    (kind.shape == OutputKind::Shape::Rows ? rowFormats : documentFormats).push_back(kind.name);
    if (kind.choosesFeatures) featureFormats.push_back(kind.name);
  }
  import->add_option("--format", format,
                     "How the rows are printed: " + Choices(rowFormats) + "; or the survey as one document: " +
                         Choices(documentFormats))
      ->type_name(Alternatives(formats))
      ->check(OneOf(formats))
      ->capture_default_str();
  // The OneOf check limits the value to these three keys, so the at() call below finds its key.
  const std::map<std::string, formats::Features> kFeatures{
      {"all", formats::Features::All}, {"points", formats::Features::Points}, {"baselines", formats::Features::Baselines}};
  std::string features = "all";
  auto* featuresOption =
      import->add_option("--features", features,
                         "Which features --format " + Choices(featureFormats) +
                             " writes: all, or the station and the rovers alone (points), or the baselines alone "
                             "(baselines), as a GIS layer of one geometry takes them")
          ->type_name("all|points|baselines")
          ->check(OneOf({"all", "points", "baselines"}))
          ->capture_default_str();
  auto* wideOption = import->add_flag(
      "--wide", options.wide,
      "Print every column of --format table on a terminal too, where it leaves out what does not fit "
      "(piped or redirected, the table has them all)");
  import->add_option("--crs", options.coordinates.crs,
                     "Take the points into this projected CRS in metres, by PROJ's best operation from WGS84 "
                     "where the station lies (--format points, dxf, landxml, --plot, --report), and tell which on stderr")
      ->type_name("EPSG:CODE");
  import->add_option("--geoid", options.coordinates.geoid,
                     "Give the points' geoid undulation and orthometric height from this vertical grid, a file "
                     "PROJ opens, e.g. egm96_15.gtx (--format points, dxf, landxml, --report)")
      ->type_name("GRID");
  std::vector<std::string> reportFields;
  auto* title = import->add_option("--title", options.reportHeading.title,
                                   "The report's title (default: the export's file name)")
                    ->type_name("TEXT");
  // allow_extra_args(false) makes each --report-field take one value, so the option is repeated
  // once per field rather than followed by a list.
  auto* fields = import->add_option("--report-field", reportFields,
                                    "A field of the report's header, as job=..., client, operator, receiver, antenna "
                                    "or any key; repeated, shown in the order given")
                     ->type_name("KEY=VALUE")
                     ->allow_extra_args(false)
                     ->check(CLI::Validator(
                         [](std::string& text) {
                           const std::size_t equals = text.find('=');
                           // A key must precede the '=': "=x" and "job" are refused, while "job="
                           // passes with an empty value.
                           return equals != std::string::npos && equals > 0
                                      ? std::string()
                                      : "KEY=VALUE is a field of the report's header, a key before its '=': " + text;
                         },
                         "", "KEY=VALUE"));
  bool noBaselines = false;
  import->add_flag("--no-baselines", noBaselines, "Leave the baselines out of the plan of --plot and --report: "
                                                        "the points alone, where a dense site's rays would hide them");
  import->add_option("--plugin", options.pluginPath, "The plug-in to load (default: the one beside gpsimport)")
      ->type_name("PATH");
  // A second pass over the registry gives each file kind its own --NAME option, bound to that
  // kind's entry in filePaths.
  for (const OutputKind& kind : formats::OutputKinds()) {
    if (kind.shape != OutputKind::Shape::File) continue;
    import->add_option(std::string("--") + kind.name, filePaths[&kind], kind.help)->type_name(kind.FileType());
  }
  import->footer(std::string("Without --station or --cancel the import dialog opens ") + dialog::kWhereTheDialogOpens + ".\n" +
                 "What each --format prints:\n" + formatHelp +
                 "Exit status: 0 imported (even with no row), 1 nothing imported (cancelled), 2 error, 3 rows "
                 "stored in the grid but not all printed, or a plan or report not written." + kInterruptions);

  std::string checkFile;
  std::string checkFormat = "table";
  CLI::App* check = app.add_subcommand("check", "Check an export file line by line, as the plug-in reads it");
  check->add_option("EXPORT_FILE", checkFile, "The controller's ASCII export; - for the standard input")->required()->type_name("FILE");
  auto* checkFormatOption = check->add_option("--format", checkFormat, "How the findings are printed: table or json")
                                ->type_name("table|json")
                                ->check(OneOf({"table", "json"}))
                                ->capture_default_str();
  // Giving --names together with --format is a usage error, because of the excludes call below.
  bool names = false;
  check->add_flag("--names", names, "Print instead the names of the points the import reads, one a line: those "
                                    "--station of import takes")
      ->excludes(checkFormatOption);
  AddMaxBaseline(*check, maxBaseline);
  check->footer("Tells what an import would pass over, cut, misread or drop, and the blunders a survey may hide: a "
                "rover at the station, a baseline longer than --max-baseline, one name for two points. Ends with a "
                "summary line.\n"
                "Exit status: 0 no warning, 1 warnings, 2 error.");


  GridOptions gridOptions;
  std::string removeId;
  CLI::App* grid = app.add_subcommand("grid", "List the imports a grid keeps, or remove one");
  grid->add_option("GRID", gridOptions.gridPath, "The grid database, as --grid of import names it")
      ->required()
      ->type_name("PATH");
  grid->add_option("--remove", removeId, "Take import ID out of the grid: its rows, their points and baselines, "
                                         "and its record")
      ->type_name("ID")
      ->check(CLI::Validator(
          [](std::string& text) {
            std::uint32_t n;
            return DecimalCount(text, n) ? std::string() : "ID is an import's number, as the list gives it: " + text;
          },
          "", "ID"));
  grid->footer("Without --remove, lists each import: its id, when it was made, its station, reference and rows, "
               "and its export; and the rows of no import, kept before the grid recorded its imports.\n"
               "Exit status: 0 listed or removed, 2 error.");

  // CLI11 takes argc/argv with the program's name first; the pointers stay valid while arguments
  // lives.
  std::vector<const char*> argumentTexts;
  for (const std::string& argument : arguments) argumentTexts.push_back(argument.c_str());
  try {
    app.parse(static_cast<int>(argumentTexts.size()), argumentTexts.data());
  } catch (const CLI::ParseError& e) {
    // Help and the version are printed as asked; a usage error is told as every error is.
    if (e.get_exit_code() == 0) {
      app.exit(e);
      return Outcome(Outcome::Kind::Answered);
    }
    // The help that the error points to is that of the command the parse got into, or the general
    // help.
    const char* help = import->parsed()           ? "gpsimport import --help"
                       : check->parsed()          ? "gpsimport check --help"
                       : grid->parsed()           ? "gpsimport grid --help"
                                                  : "gpsimport --help";
    return Failed(UsageSentence(e.what(), help));
  }

  CheckLimits limits;
  // The text either passed PositiveNumberCheck or is the default's text; the limits go to check
  // and import alike.
  PositiveNumber(maxBaseline, limits.longestBaseline);
  if (check->parsed()) {
    // --names wins over --format, which in any case cannot be given with it.
    const CheckFormat shape = names ? CheckFormat::Names : checkFormat == "json" ? CheckFormat::Json : CheckFormat::Table;
    return CheckOptions{checkFile, shape, limits};
  }
  if (grid->parsed()) {
    // CLI11 takes an empty argument "" as a given value, so an empty path is refused here.
    if (gridOptions.gridPath.empty()) return Failed("GRID names no file: its name is empty");
    // DecimalCount writes into the optional it emplaces; the validator already accepted the text.
    if (!removeId.empty()) DecimalCount(removeId, gridOptions.remove.emplace());
    return gridOptions;
  }
  options.checkLimits = limits;
  // An empty name names no file: refused, rather than taken for the option not given.
  std::vector<std::string> fileOptions{"--grid"};
  for (const auto& [kind, path] : filePaths) fileOptions.push_back(std::string("--") + kind->name);
  for (const std::string& fileOption : fileOptions) {
    // *given is true only when the option appeared on the command line, so a file option left out
    // is not mistaken for an empty name.
    const CLI::Option* given = import->get_option_no_throw(fileOption);
    if (given && *given && given->as<std::string>().empty()) return Failed(fileOption + " names no file: its name is empty");
  }
  if (*station) options.station = stationName;
  if (*preview) DecimalCount(previewRows, options.previewRows.emplace());
  if (*pdopLimit) PositiveNumber(maxPdop, options.maxPdop.emplace());
  options.phaseCentre = reference == "phase";
  // OneOf allowed only registry names of non-file kinds, so the lookup finds the kind that is
  // dereferenced below.
  options.format = formats::FindOutput(format);
  if (options.format->needsCrs && !options.coordinates.crs) {
    return Failed(OptionOf(*options.format) + " gives the points in a national grid: name its CRS with --crs, as "
                  "--crs EPSG:6707");
  }
  // Kinds are compared by address, against the registry's table entry.
  if (*wideOption && options.format != formats::FindOutput("table")) {
    return Failed("--wide widens --format table alone; see gpsimport import --help");
  }
  if (*featuresOption) {
    if (!options.format->choosesFeatures) {
      return Failed("--features chooses the features of --format " + Choices(featureFormats) +
                    " alone; see gpsimport import --help");
    }
    options.features = kFeatures.at(features);
  }
  // In the registry's order, in which each file is told apart from those before it.
  for (const OutputKind& kind : formats::OutputKinds()) {
    const auto path = filePaths.find(&kind);
    // The map holds every file kind, so whether the option was given is tested too; this loop
    // follows registry order, not the map's address order.
    if (path != filePaths.end() && *import->get_option(std::string("--") + kind.name)) {
      options.files.push_back({&kind, path->second});
    }
  }
  // The report's heading options need a --report file among the outputs asked for.
  const bool report = std::any_of(options.files.begin(), options.files.end(),
                                  [](const OutputFile& file) { return file.kind == formats::FindOutput("report"); });
  if ((*title || *fields) && !report) {
    return Failed(std::string(*title ? "--title" : "--report-field") +
                  " is the report's: write one with --report FILE.html; see gpsimport import --help");
  }
  // --title "" is given but empty; an absent title stays an empty optional and the export's name
  // is used instead.
  if (options.reportHeading.title && options.reportHeading.title->empty()) {
    return Failed("--title is the report's title, and it is empty; see gpsimport import --help");
  }
  for (const std::string& field : reportFields) {
    const std::size_t equals = field.find('=');
    // The split is at the first '=', which the validator guarantees: "job=a=b" gives key "job" and
    // value "a=b".
    options.reportHeading.fields.emplace_back(field.substr(0, equals), field.substr(equals + 1));
  }
  if (noBaselines) {
    // Refused when no file output at all was asked for.
    if (options.files.empty()) {
      return Failed("--no-baselines shapes the plan of --plot and --report alone; see gpsimport import --help");
    }
    options.plan.baselines = false;
  }
  return options;
}

}  // namespace gpsimport::app
