// The libraries the Windows builds are linked with statically (SQLite, libxml2, PROJ, built from
// Debian's sources by scripts/build-windows-libraries.sh): each links, runs, and does its part.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <proj.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

Database OpenInMemory() {
  sqlite3* opened = nullptr;
  const int result = sqlite3_open_v2(":memory:", &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database database(opened, &sqlite3_close);
  EXPECT_EQ(result, SQLITE_OK) << sqlite3_errstr(result);
  return database;
}

// Runs `sql`; the error's text when it fails, nothing when it succeeds.
std::string Execute(sqlite3* database, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(database, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
  std::string error = message != nullptr ? message : "failed";
  sqlite3_free(message);
  return error;
}

TEST(WindowsLibrariesTest, SqliteKeepsRowsAndIndexesGeoPackageExtents) {
  // The import's threads share the grid's connection only under SQLite's own locks.
  EXPECT_NE(sqlite3_threadsafe(), 0);
  Database database = OpenInMemory();
  ASSERT_TRUE(database);
  EXPECT_EQ(Execute(database.get(), "CREATE TABLE grid_rows(name TEXT, height REAL);"
                                    "INSERT INTO grid_rows VALUES('Mühle 1', 412.125);"), "");
  // GIS tools give a GeoPackage a spatial index, an R-tree whose triggers every insert runs.
  EXPECT_EQ(Execute(database.get(), "CREATE VIRTUAL TABLE extents USING rtree(id, minx, maxx, miny, maxy);"
                                    "INSERT INTO extents VALUES(1, 9.0, 9.5, 48.0, 48.5);"), "");

  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(database.get(), "SELECT name, height FROM grid_rows", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))), "Mühle 1");
  EXPECT_EQ(sqlite3_column_double(statement, 1), 412.125);
  sqlite3_finalize(statement);
}

TEST(WindowsLibrariesTest, Libxml2ParsesUtf8AndLatin1WithoutIconv) {
  // No iconv for MinGW: UTF-8 and ISO-8859-1 are libxml2's own.
  struct Case {
    const char* document;
    const char* name;  // the attribute's value, in UTF-8
  };
  const Case cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><plan><point name=\"Mühle\"/></plan>", "Mühle"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plan><point name=\"M\xFChle\"/></plan>", "Mühle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(c.document, static_cast<int>(std::string(c.document).size()), "plan.xml", nullptr, XML_PARSE_NONET),
        &xmlFreeDoc);
    ASSERT_TRUE(document);
    const xmlNode* point = xmlDocGetRootElement(document.get())->children;
    ASSERT_NE(point, nullptr);
    xmlChar* name = xmlGetProp(point, reinterpret_cast<const xmlChar*>("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name)), c.name);
    xmlFree(name);
  }
}

TEST(WindowsLibrariesTest, ProjReadsItsOwnDatabaseAndProjectsToUtm) {
  std::unique_ptr<PJ_CONTEXT, decltype(&proj_context_destroy)> context(proj_context_create(), &proj_context_destroy);
  ASSERT_TRUE(context);
  ASSERT_EQ(proj_context_set_database_path(context.get(), PROJ_DATABASE, nullptr, nullptr), 1) << PROJ_DATABASE;
  // The database is made by PROJ's build for its own version, and shipped with the program.
  const char* made_for = proj_context_get_database_metadata(context.get(), "PROJ.VERSION");
  ASSERT_NE(made_for, nullptr);
  EXPECT_EQ(std::string(made_for), proj_info().version);

  std::unique_ptr<PJ, decltype(&proj_destroy)> transformation(
      proj_create_crs_to_crs(context.get(), "EPSG:4326", "EPSG:32632", nullptr), &proj_destroy);
  ASSERT_TRUE(transformation) << proj_context_errno_string(context.get(), proj_context_errno(context.get()));
  // Latitude 48°, longitude 9° (UTM zone 32's central meridian), as Debian's PROJ places it.
  const PJ_COORD projected = proj_trans(transformation.get(), PJ_FWD, proj_coord(48.0, 9.0, 0.0, 0.0));
  EXPECT_NEAR(projected.enu.e, 500000.0, 1e-4);
  EXPECT_NEAR(projected.enu.n, 5316300.2245, 1e-4);
}

}  // namespace
