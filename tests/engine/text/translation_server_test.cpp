/*
 * Drives the translation server with small CSV tables, loaded from a temporary resource folder or
 * given directly as text. The server and the resource file system are shared by the whole process,
 * so the fixture empties the one and mounts the other around each test. Two kinds of lookup are
 * compared: tr follows the fallback chain and ends at the key itself, while find_in_locale looks
 * in one locale and gives null when that has no text. Log captures check what is reported about
 * bad tables and names.
 */
#include "engine/text/translation_server.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/resource_fs.hpp"
#include "tests/support/audio_files.hpp"
#include "tests/support/temp_dir.hpp"

namespace eng {
namespace {

using Strings = std::vector<std::string>;

// Two tables in res://localization: the game's own and a fan translation that adds a locale.
// Quoted cells carry commas, doubled quotes and line breaks, as translators write them.
class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // without its folder.
        ASSERT_TRUE(dir.ok());
        write_text(dir.file("localization/game.csv"),
                   "keys,en,es,pt_BR\n"
                   "HELLO,Hello,Hola,Olá\n"
                   "COINS,\"Coins, gold and \"\"silver\"\"\",Monedas,\n"
                   "TWO_LINES,\"First line\nSecond line\",\"Primera\nSegunda\",\n"
                   "ONLY_EN,Only English,,\n"
                   "\n"
                   "EMPTY_EN,,Solo español,\n");
        // The key column has another heading here and fr comes before en, so locales must be
        // matched by the header and not by position. The file name sorts after game.csv, which
        // makes its English HELLO the later one.
        write_text(dir.file("localization/zz_fan.csv"), "id,fr,en\nHELLO,Bonjour,Hi there\nFAN_ONLY,Salut,\n");
        // Has to be passed over by the folder load: read as a table, its single cell would be a
        // bad header and the load would not return OK.
        write_text(dir.file("localization/notes.txt"), "not a table");
        ASSERT_EQ(ResourceFS::init(dir.str()), Error::OK);
        // The server may still hold tables and locales from an earlier test, so the starting point
        // is set in full.
        ts().clear();
        ts().set_locale("en");
        ts().set_fallback_locale("en");
    }
    void TearDown() override {
        ts().clear();
        ts().set_locale("en");
        ResourceFS::shutdown();
    }
    static TranslationServer& ts() { return TranslationServer::get(); }
    TempDir dir{"qv_translations"};
};

TEST_F(TranslationTest, LoadsEveryTableInTheFolder) {
    ASSERT_EQ(ts().load_folder(), Error::OK);
    // Locales are listed in the order they first appear: three from game.csv, then fr, although fr
    // stands before en in the fan table.
    EXPECT_EQ(ts().get_loaded_locales(), (Strings{"en", "es", "pt_BR", "fr"}));
    EXPECT_EQ(ts().tr("COINS"), "Coins, gold and \"silver\"");
    EXPECT_EQ(ts().tr("TWO_LINES"), "First line\nSecond line");
    // The later file gives HELLO again in English and wins.
    EXPECT_EQ(ts().tr("HELLO"), "Hi there");
    ts().set_locale("es");
    EXPECT_EQ(ts().tr("TWO_LINES"), "Primera\nSegunda");
    ts().set_locale("fr");
    EXPECT_EQ(ts().tr("FAN_ONLY"), "Salut");
}

// What a lookup gives for a locale, with the fallback to English.
struct LookupCase {
    const char* locale;
    const char* key;
    const char* expected;
    // True also when the text comes from a fallback; false when tr can give nothing but the key.
    bool has;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.locale << " " << c.key; }

// WithParamInterface adds the parameter to an existing fixture. TestWithParam would bring in
// testing::Test a second time.
class TranslationLookup : public TranslationTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(TranslationLookup, FallsBackFromRegionToLanguageToEnglish) {
    ASSERT_EQ(ts().load_folder(), Error::OK);
    const LookupCase& c = GetParam();
    ts().set_locale(c.locale);
    EXPECT_EQ(ts().tr(c.key), c.expected);
    // The free function tr must agree with the server's own method.
    EXPECT_EQ(tr(c.key), c.expected);
    EXPECT_EQ(ts().has_translation(c.key), c.has);
}

// Traced for es_MX and HELLO: there is no es_MX table, so the region is dropped and es gives Hola.
// For pt_PT the shortened pt has no table either, and the sibling pt_BR is not tried, so the
// answer is the English one.
INSTANTIATE_TEST_SUITE_P(
    Chain, TranslationLookup,
    ::testing::Values(LookupCase{"en_US", "ONLY_EN", "Only English", true},
                      LookupCase{"es_MX", "HELLO", "Hola", true},       // region to language
                      LookupCase{"es", "ONLY_EN", "Only English", true}, // empty cell: English
                      LookupCase{"pt_BR", "HELLO", "Olá", true},
                      LookupCase{"pt_PT", "HELLO", "Hi there", true}, // no "pt" table
                      LookupCase{"pt_BR", "COINS", "Coins, gold and \"silver\"", true},
                      LookupCase{"es", "EMPTY_EN", "Solo español", true},
                      LookupCase{"en", "EMPTY_EN", "EMPTY_EN", false}, // no entry: the key
                      LookupCase{"de", "HELLO", "Hi there", true},
                      LookupCase{"es", "NO_SUCH_KEY", "NO_SUCH_KEY", false}));

TEST_F(TranslationTest, SwitchingLocaleSwitchesTexts) {
    ASSERT_EQ(ts().load_folder(), Error::OK);
    const char* expected[][2] = {{"es", "Hola"}, {"en", "Hi there"}, {"fr", "Bonjour"}, {"pt_BR", "Olá"}};
    for (auto& [locale, text] : expected) {
        ts().set_locale(locale);
        EXPECT_EQ(ts().get_locale(), locale);
        EXPECT_EQ(ts().tr("HELLO"), text) << locale;
    }
}

TEST_F(TranslationTest, LocaleNamesAreNormalised) {
    // An empty result means the name is refused. Otherwise the language is put in lower case, a
    // four-letter script gets a leading capital and the region goes to upper case, with "_"
    // between them; an encoding after "." and a modifier after "@" are cut off.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"en_US", "en_US"}, {"en-us", "en_US"}, {"pt_BR.UTF-8", "pt_BR"}, {"ES", "es"},
                 {" fr ", "fr"},     {"sr_RS@latin", "sr_RS"}, {"zh_hant_tw", "zh_Hant_TW"}, {"es_419", "es_419"},
                 {"", ""},           {"C", ""},               {"e", ""},                     {"12", ""},
                 {"en__US", ""},     {"en_US extra", ""}};
    for (const Case& c : cases) EXPECT_EQ(TranslationServer::normalize_locale(c.in), c.out) << '"' << c.in << '"';

    LogCapture log;
    ts().set_locale("pt-br");
    EXPECT_EQ(ts().get_locale(), "pt_BR");
    // A refused name is logged and leaves the locale set before it in place.
    ts().set_locale("not a locale");
    EXPECT_EQ(ts().get_locale(), "pt_BR");
    EXPECT_TRUE(log.contains("is not a locale"));
}

TEST_F(TranslationTest, AnEmptyCellInALaterTableKeepsTheEarlierText) {
    ASSERT_EQ(ts().load_csv("keys,en,es\nHELLO,Hello,Hola\n", "a.csv"), Error::OK);
    // Across tables an empty cell means "nothing to say", so Hello survives. Within one table it
    // takes the earlier text back, as the repeated-key test shows.
    ASSERT_EQ(ts().load_csv("keys,en,es\nHELLO,,Buenas\n", "b.csv"), Error::OK);
    EXPECT_EQ(*ts().find_in_locale("en", "HELLO"), "Hello");
    EXPECT_EQ(*ts().find_in_locale("es", "HELLO"), "Buenas");
}

// A locale's table is built when it is first looked up: one looked up before a later file loads
// and one looked up only after must both end as if every file had gone in at once.
TEST_F(TranslationTest, ALocaleLookedUpBeforeALaterTableEndsLikeOneLookedUpAfter) {
    ASSERT_EQ(ts().load_csv("keys,en,es,pt_BR\nHELLO,Hello,Hola,Olá\nBYE,Bye,Adiós,Tchau\n", "a.csv"), Error::OK);
    // This lookup makes the server build the es table before b.csv arrives, while en and pt_BR are
    // first looked up after it.
    EXPECT_EQ(*ts().find_in_locale("es", "HELLO"), "Hola");
    // The quoted cell lives in the parser's own buffer rather than the text.
    ASSERT_EQ(ts().load_csv("keys,pt_BR,es\nHELLO,\"Oi, \"\"amigo\"\"\",Buenas\nBYE,,\nNEW,Novo,Nuevo\n", "b.csv"), Error::OK);
    // Spanish follows the path of a table already built and Portuguese that of one built late.
    // Both must take the new HELLO, keep BYE despite its empty cells and gain NEW.
    const char* expected[][3] = {{"es", "HELLO", "Buenas"}, {"es", "BYE", "Adiós"},        {"es", "NEW", "Nuevo"},
                                 {"pt_BR", "HELLO", "Oi, \"amigo\""}, {"pt_BR", "BYE", "Tchau"}, {"pt_BR", "NEW", "Novo"},
                                 {"en", "HELLO", "Hello"},  {"en", "BYE", "Bye"}};
    for (auto& [locale, key, text] : expected) {
        const std::string* found = ts().find_in_locale(locale, key);
        ASSERT_NE(found, nullptr) << locale << " " << key;
        EXPECT_EQ(*found, text) << locale << " " << key;
    }
    // The second file has no English column, and find_in_locale does not fall back to another
    // locale.
    EXPECT_EQ(ts().find_in_locale("en", "NEW"), nullptr);
    EXPECT_EQ(ts().find_in_locale("fr", "HELLO"), nullptr) << "no table has French";
    EXPECT_EQ(ts().get_loaded_locales(), (Strings{"en", "es", "pt_BR"}));
    ts().clear();
    // Clearing must also drop the tables that lookups had already built.
    EXPECT_EQ(ts().find_in_locale("es", "HELLO"), nullptr);
    EXPECT_TRUE(ts().get_loaded_locales().empty());
}

TEST_F(TranslationTest, BrokenTablesAreReportedAndLoseNothing) {
    // The quote opened in the second row never closes, and the report must name the place where
    // that row starts.
    write_text(dir.file("localization/broken.csv"), "keys,en\nHELLO,\"never closed\n");
    LogCapture log;
    // The folder's result carries the error, yet loading goes on past the broken file.
    EXPECT_EQ(ts().load_folder(), Error::ERR_PARSE_ERROR);
    EXPECT_TRUE(log.contains("res://localization/broken.csv:2"));
    // The good tables still loaded.
    EXPECT_EQ(ts().tr("HELLO"), "Hi there");
    EXPECT_FALSE(ts().has_translation("never closed"));
}

TEST_F(TranslationTest, BadHeadersAndRowsAreReported) {
    // The tables are loaded one after another without clearing. The lookups after the loop read
    // what they left together, which works because the accepted ones use the different keys A to
    // D.
    struct Case {
        const char* csv;
        Error result;
        const char* logged;
    } cases[] = {
        {"", Error::ERR_PARSE_ERROR, "first row"},
        {"keys\nHELLO\n", Error::ERR_PARSE_ERROR, "first row"},
        {"keys,notes here,123\nA,x,y\n", Error::ERR_PARSE_ERROR, "no locale columns"},
        {"keys,en,comment text\nA,Ay,ignored\n", Error::OK, "\"comment text\" is not a locale"},
        {"keys,en,en\nB,One,Two\n", Error::OK, "has two columns"},
        {"keys,en\nC,First\nC,Second\n", Error::OK, "key C on row 3 repeats row 2"},
        {"keys,en\nD,Dee,extra\n", Error::OK, "more cells than the header"},
    };
    for (const Case& c : cases) {
        // A new capture for each table, so a message from an earlier one cannot satisfy the check.
        LogCapture log;
        EXPECT_EQ(ts().load_csv(c.csv, "t.csv"), c.result) << c.csv;
        EXPECT_TRUE(log.contains(c.logged)) << c.csv;
        EXPECT_TRUE(log.contains("t.csv")) << c.csv;
    }
    // The x given for A in the table without locale columns must not have got in.
    EXPECT_EQ(ts().tr("A"), "Ay");
    // Of two columns for one locale the first counts, giving One; of two rows for one key the
    // later counts, giving Second.
    EXPECT_EQ(ts().tr("B"), "One");
    EXPECT_EQ(ts().tr("C"), "Second");
    EXPECT_EQ(ts().tr("D"), "Dee");
    // Headings that were refused, such as "comment text", must not turn up as locales.
    EXPECT_EQ(ts().get_loaded_locales(), (Strings{"en"}));
}

// A key given twice in one table: the later row wins cell by cell, as far as it reaches, and an
// empty cell there takes back what the earlier row of the same table gave.
TEST_F(TranslationTest, ARepeatedKeysLaterRowWinsCellByCell) {
    struct Expect {
        const char* locale;
        const char* text; // null: no text of its own
    };
    // The two Spanish rows differ by one comma: "K,Two" stops before es, so Uno stays, but
    // "K,One," reaches es with an empty cell and removes it. Spaces and tabs around a key are
    // trimmed, so " K " repeats K. Each repeat is reported against the first row with the key,
    // which is why row 5 names row 2 and not row 4.
    struct Case {
        const char* csv;
        std::vector<Expect> expected; // for key K
        std::vector<const char*> logged;
    } cases[] = {
        {"keys,en,es\nK,One,Uno\nK,Two,Dos\n", {{"en", "Two"}, {"es", "Dos"}}, {"key K on row 3 repeats row 2"}},
        {"keys,en,es\nK,One,Uno\nK,,Dos\n", {{"en", nullptr}, {"es", "Dos"}}, {"repeats row 2"}},
        {"keys,en,es\nK,One,Uno\nK,Two\n", {{"en", "Two"}, {"es", "Uno"}}, {"repeats row 2"}},
        {"keys,en,es\nK,,Uno\nK,One,\n", {{"en", "One"}, {"es", nullptr}}, {"repeats row 2"}},
        {"keys,en\nK,1\nX,x\nK,2\nK,3\n",
         {{"en", "3"}},
         {"key K on row 4 repeats row 2", "key K on row 5 repeats row 2"}},
        // Rows are counted as rows, not as lines.
        {"keys,en\nA,\"two\nlines\"\nK,\"say \"\"hi\"\"\nthere\"\n K ,last\n",
         {{"en", "last"}},
         {"key K on row 4 repeats row 3"}},
        {"keys,en,es\n K\t,\"a, \"\"b\"\"\nc\",\n", {{"en", "a, \"b\"\nc"}, {"es", nullptr}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        // The cases share the key K, so text left by one would show up in the next.
        ts().clear();
        LogCapture log;
        ASSERT_EQ(ts().load_csv(c.csv, "t.csv"), Error::OK);
        for (const Expect& e : c.expected) {
            const std::string* text = ts().find_in_locale(e.locale, "K");
            // A missing text must be a null pointer, not an empty string.
            if (!e.text) {
                EXPECT_EQ(text, nullptr) << e.locale;
                continue;
            }
            ASSERT_NE(text, nullptr) << e.locale;
            EXPECT_EQ(*text, e.text) << e.locale;
        }
        for (const char* fragment : c.logged) EXPECT_EQ(log.count(fragment), 1u) << fragment;
        // Together with the count of one for each fragment, this rules out reports that were not
        // expected.
        EXPECT_EQ(log.count("repeats row"), c.logged.size());
    }
    // The empty English cell of the later row falls back like any missing text.
    ts().clear();
    ASSERT_EQ(ts().load_csv("keys,en,es\nK,One,Uno\nK,,Dos\n", "t.csv"), Error::OK);
    ts().set_locale("pt_BR");
    // Neither pt_BR nor pt has a table, and English lost its text to the empty cell, so the key
    // comes back.
    EXPECT_EQ(ts().tr("K"), "K");
    ts().set_fallback_locale("es");
    EXPECT_EQ(ts().tr("K"), "Dos");
    // TearDown resets the locale but not the fallback, so the fallback is put back here.
    ts().set_fallback_locale("en");
}

TEST_F(TranslationTest, ABrokenTableAddsNoneOfItsRows) {
    LogCapture log;
    EXPECT_EQ(ts().load_csv("keys,en,fr\nGOOD,Good,Bon\nBAD,\"never closed\n", "broken.csv"), Error::ERR_PARSE_ERROR);
    EXPECT_TRUE(log.contains("broken.csv:3"));
    // The GOOD row is complete and comes before the broken one, but it must not be kept either; a
    // table goes in whole or not at all.
    EXPECT_EQ(ts().find_in_locale("en", "GOOD"), nullptr);
    EXPECT_TRUE(ts().get_loaded_locales().empty());
}

TEST_F(TranslationTest, NoTablesIsNotFound) {
    // SetUp has written tables, but nothing is loaded until a test asks for it, so the server is
    // still empty after both failures.
    EXPECT_EQ(ts().load_folder("res://nothing_here"), Error::ERR_FILE_NOT_FOUND);
    EXPECT_EQ(ts().load_file("localization/missing.csv"), Error::ERR_FILE_NOT_FOUND);
    EXPECT_TRUE(ts().get_loaded_locales().empty());
    EXPECT_EQ(ts().tr("HELLO"), "HELLO");
}

} // namespace
} // namespace eng
