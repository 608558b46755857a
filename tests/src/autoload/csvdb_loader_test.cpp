/*
 * Checks how CSV text turns into tables of typed rows that are looked up by table name, row key
 * and column name. Tests that need files write them into the fixture's temporary directory and
 * load them with load_all or load_file; the others hand text straight to load_text. Reported
 * errors count as behaviour here, so a LogCapture is created ahead of the call whose message is
 * checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv {
namespace {

// gtest builds a new fixture object for each test, so every test begins with its own loader and no
// tables from an earlier one.
class CSVDBLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    // Binary mode keeps "\n" and "\r\n" exactly as the test spells them on every platform. The
    // temporary stream closes at the end of the statement, so the text is on disk before a load
    // starts, and writing the same name again replaces the old content.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir.file(name), std::ios::binary) << text; }
    // Reads through get_db, not get_row, so the fallback for missing rows plays no part in what
    // these tests see.
    eng::Dictionary row(const std::string& table, const std::string& key) {
        return loader.get_db(table).get(key).to_dictionary();
    }

    eng::TempDir dir{"qv_csvdb"};
    CSVDBLoader loader;
};

TEST_F(CSVDBLoaderTest, CellsAreTypedByTheirText) {
    // The row splits into six cells: the key, 3, 2.5, abc and two empty ones, the last of them
    // after the trailing comma.
    write("t.csvdb", "key,a,b,c,d,e\nROW,3,2.5,abc,,\n");
    ASSERT_EQ(loader.load_all(dir.str()), 1);
    eng::Dictionary r = row("t", "ROW");
    ASSERT_EQ(r.size(), 5u) << "the key column is not stored in the row";
    EXPECT_EQ(r.get("a").type(), eng::ValueType::INT);
    EXPECT_EQ(r.get("a").to_int(), 3);
    EXPECT_EQ(r.get("b").type(), eng::ValueType::REAL);
    EXPECT_DOUBLE_EQ(r.get("b").to_real(), 2.5);
    EXPECT_EQ(r.get("c"), eng::Value("abc"));
    EXPECT_EQ(r.get("d"), eng::Value(""));
    EXPECT_EQ(r.get("e"), eng::Value(""));
    EXPECT_EQ(r.get("e").type(), eng::ValueType::STRING);
}

TEST_F(CSVDBLoaderTest, SignsAndOddNumbers) {
    // Signs keep a number an INT, an exponent makes it REAL even when the value is whole, and hex
    // or a leading space leaves the cell as text.
    write("n.csvdb", "key,v\nneg,-7\npos,+4\nexp,1e3\nhex,0x10\nspace, 5\n");
    ASSERT_EQ(loader.load_all(dir.str()), 1);
    EXPECT_EQ(row("n", "neg").get("v").to_int(), -7);
    EXPECT_EQ(row("n", "pos").get("v").type(), eng::ValueType::INT);
    EXPECT_EQ(row("n", "pos").get("v").to_int(), 4);
    EXPECT_EQ(row("n", "exp").get("v").type(), eng::ValueType::REAL);
    EXPECT_EQ(row("n", "hex").get("v"), eng::Value("0x10"));
    EXPECT_EQ(row("n", "space").get("v"), eng::Value(" 5")) << "not trimmed into a number";
}

TEST_F(CSVDBLoaderTest, QuotedCellsHoldCommasQuotesAndLineBreaks) {
    // The record ends in "\r\n", while the bare "\n" sits inside quotes and belongs to the cell; a
    // doubled quote stands for one quote character.
    write("q.csvdb", "key,drop,name\r\nbat,\"none:50,mana:20\",\"said \"\"hi\"\"\nand left\"\r\n");
    ASSERT_EQ(loader.load_all(dir.str()), 1);
    EXPECT_EQ(row("q", "bat").get("drop"), eng::Value("none:50,mana:20"));
    EXPECT_EQ(row("q", "bat").get("name"), eng::Value("said \"hi\"\nand left"));
    // One row proves that the quoted line break did not start a second record.
    EXPECT_EQ(loader.get_db("q").size(), 1u);
}

TEST_F(CSVDBLoaderTest, EmptyKeysAreSkippedAndRepeatedKeysReplaceTheRow) {
    // The blank line and ",9,9" have no key and add nothing. The second "x" has no cell for b,
    // which becomes an empty string instead of keeping the earlier 2.
    write("r.csvdb", "key,a,b\nx,1,2\n\n,9,9\nx,3\ny,4,5\n");
    eng::LogCapture log;
    ASSERT_EQ(loader.load_all(dir.str()), 1);
    eng::Dictionary table = loader.get_db("r");
    EXPECT_EQ(table.keys(), (eng::Array{"x", "y"}));
    // The second "x" is a new row: nothing of the first survives.
    EXPECT_EQ(row("r", "x").get("a").to_int(), 3);
    EXPECT_EQ(row("r", "x").get("b"), eng::Value(""));
    EXPECT_TRUE(log.contains("row \"x\" has 2 cells for 3 columns"));
}

TEST_F(CSVDBLoaderTest, ExtraCellsAreDroppedAndARepeatedColumnKeepsItsFirstPlace) {
    write("c.csvdb", "key,a,b,a\nx,1,2,3\ny,4,5,6,7,8\n");
    eng::LogCapture log;
    ASSERT_EQ(loader.load_all(dir.str()), 1);
    // The later "a" column wins, in the place of the first.
    EXPECT_TRUE(eng::Value(row("c", "x")).strict_equal(eng::Value(eng::Dictionary{{"a", 3}, {"b", 2}})));
    // The cells after the key are 4,5,6,7,8: a takes 4, b takes 5, the second a overwrites 4 with
    // 6, and 7 and 8 have no column. The logged count of 6 includes the key.
    EXPECT_TRUE(eng::Value(row("c", "y")).strict_equal(eng::Value(eng::Dictionary{{"a", 6}, {"b", 5}})));
    EXPECT_EQ(row("c", "x").keys(), (eng::Array{"a", "b"}));
    EXPECT_TRUE(log.contains("row \"y\" has 6 cells for 4 columns; the extra cells are ignored"));
    // The column list repeats the header as written, with the key and the duplicate that the row
    // dictionaries lack.
    EXPECT_EQ(loader.get_columns("c"), (std::vector<std::string>{"key", "a", "b", "a"}));
}

TEST_F(CSVDBLoaderTest, OnlyTableFilesLoadAndAnUnreadableOneIsLogged) {
    write("good.csvdb", "key,v\na,1\n");
    write("notes.txt", "key,v\nb,2\n");
    // A directory whose name ends like a table must end as a logged error, not as a table, and
    // must not stop the other files from loading.
    std::filesystem::create_directory(dir.file("folder.csvdb"));
    write("broken.csvdb", "key,v\na,\"never closes\n");
    eng::LogCapture log;
    EXPECT_EQ(loader.load_all(dir.str()), 1);
    EXPECT_TRUE(loader.has_db("good"));
    EXPECT_FALSE(loader.has_db("notes"));
    EXPECT_FALSE(loader.has_db("folder"));
    EXPECT_FALSE(loader.has_db("broken"));
    EXPECT_TRUE(log.contains("Error loading file: " + dir.file("folder.csvdb") + " err:"));
    EXPECT_TRUE(log.contains("Error loading file: " + dir.file("broken.csvdb") + " err:"));
    // An unknown name yields an empty dictionary.
    EXPECT_EQ(loader.get_db("nothing_like_it").size(), 0u);
}

TEST_F(CSVDBLoaderTest, AReloadThatFailsLeavesNoStaleTable) {
    write("t.csvdb", "key,v\na,1\n");
    ASSERT_EQ(loader.load_file(dir.file("t.csvdb")), eng::Error::OK);
    // The first load has to succeed, or the missing table at the end would prove nothing. The
    // unclosed quote then makes the second load of the same path fail.
    write("t.csvdb", "key,v\na,\"open");
    eng::LogCapture log;
    EXPECT_NE(loader.load_file(dir.file("t.csvdb")), eng::Error::OK);
    EXPECT_FALSE(loader.has_db("t"));
}

TEST_F(CSVDBLoaderTest, GetDbHandsOutTheTableItself) {
    ASSERT_EQ(loader.load_text("t", "key,v\na,1\n", "test"), eng::Error::OK);
    // Both the table and the row inside it share storage with the loader, so a write through them
    // is seen by every later reader.
    loader.get_db("t").get("a").to_dictionary().set("v", 99);
    EXPECT_EQ(row("t", "a").get("v").to_int(), 99);
}

TEST_F(CSVDBLoaderTest, AMissingRowIsAContentErrorWithAFallback) {
    ASSERT_EQ(loader.load_text("enemies", "key,hp,atk,name\nmissingno,10,5,MISSING\nbat,3,2,BAT\n", "test"),
              eng::Error::OK);
    // This table has no missingno row, so a miss is answered with a blank row built from the
    // column types: 1 gives INT 0, 2.5 gives a REAL and text gives an empty string.
    ASSERT_EQ(loader.load_text("equipment_objects", "key,atk,def,kind\nRING,1,2.5,ring\n", "test"), eng::Error::OK);
    eng::LogCapture log;
    EXPECT_EQ(loader.get_row("enemies", "bat").get("hp").to_int(), 3);
    EXPECT_FALSE(log.contains("Content error"));

    eng::Dictionary ghost = loader.get_row("enemies", "ghost");
    EXPECT_EQ(ghost.get("atk").to_int(), 5) << "the missingno row";
    ghost.set("atk", 1000);
    EXPECT_EQ(loader.get_row("enemies", "missingno").get("atk").to_int(), 5) << "handed out as a copy";

    eng::Dictionary blank = loader.get_row("equipment_objects", "CROWN");
    EXPECT_EQ(blank.get("atk"), eng::Value(0));
    EXPECT_EQ(blank.get("atk").type(), eng::ValueType::INT);
    EXPECT_EQ(blank.get("def").type(), eng::ValueType::REAL);
    EXPECT_EQ(blank.get("kind"), eng::Value(""));

    EXPECT_TRUE(loader.get_row("no_such_table", "x").empty());
    loader.get_row("enemies", "ghost");
    // The three reports are ghost, CROWN and the lookup in no_such_table; asking for ghost a
    // second time adds none.
    EXPECT_EQ(log.count("Content error"), 3u) << "each missing key is reported once";
    EXPECT_TRUE(log.contains("\"ghost\""));
}

// Uses no fixture, so no loader exists when the static row() is called.
TEST(CSVDBLoaderSingleton, RowWithoutTheLoaderIsLoggedAndEmpty) {
    eng::LogCapture log;
    EXPECT_TRUE(CSVDBLoader::row("enemies", "bat").empty());
    EXPECT_TRUE(log.contains("CSVDBLoader is not running"));
}

} // namespace
} // namespace qv
