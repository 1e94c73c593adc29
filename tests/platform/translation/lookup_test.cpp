/*
 * Checks text lookups and shell handling on a small language file held in memory: placeholders,
 * line breaks, lists, walking in file order, editing, backup and files on disk. The fixture loads
 * the same text into the first shell of a fresh run before each test, so the indexes and texts
 * expected below follow from the order of lines in kGui. Calls work on the active shell, so a new
 * shell has to be activated before it is loaded or read. The file tests build on the same fixture
 * and add a temporary folder.
 */
#include "platform/translation/lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/context/application_context.h"

namespace {

// Order matters here: the sections are HEAD 0, INIT 1 and NUMBERS 2, and INIT holds the values 0
// to 4, One to Hash. The text must also be in exactly the form in which a shell is saved, since a
// test compares the saved file with it byte for byte. Nine has ten placeholders, one more than the
// arguments given to it.
constexpr std::string_view kGui =
    "\xEF\xBB\xBF[HEAD]\r\nSymbol=EN\r\nName=English\r\n\r\n"
    "[INIT]\r\n"
    "One=File %s not found.\r\n"
    "Two=%s of %s\r\n"
    "Nine=%s%s%s%s%s%s%s%s%s|%s\r\n"
    "Percent=100%% of %s, 5%d\r\n"
    "Hash=No. ##%s\r\n\r\n"
    "[NUMBERS]\r\n"
    "Months=January;February;March;\r\n"
    "Options= yes ;No;\r\n";

class Lookup : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so a broken load is reported once
    // with its reason.
    void SetUp() override { ASSERT_TRUE(GLS_LoadShellMem(kGui)) << GLS_GetLastError(); }

    // A run of the test's own: it starts with one empty shell, and its
    // shells and the listener a test sets end with it.
    const TApplicationContextScope run_;
};

TEST_F(Lookup, ArgumentsFillTheFirstCountPlaceholders) {
    struct Case {
        const char* key;
        int count;
        std::string text;
    };
    // The count limits how many placeholders are filled; those beyond it stay as "%s", and a count
    // larger than the text needs does no harm. "%%" becomes "%" even with count 0, "%d" is no
    // placeholder, and the stored "##" reads as one "#", giving "No. #a".
    const Case cases[] = {
        {"Two", 0, "%s of %s"},
        {"Two", 1, "a of %s"},
        {"Two", 2, "a of b"},
        {"Two", 9, "a of b"},
        {"Nine", 9, "abcdefghi|%s"},
        {"Percent", 1, "100% of a, 5%d"},
        {"Percent", 0, "100% of %s, 5%d"},
        {"Hash", 1, "No. #a"},
        {"Missing", 2, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GLS_LngStr("init", c.key,
                             GLS_StrArgsA("a", "b", "c", "d", "e", "f", "g", "h", "i"), c.count),
                  c.text)
            << c.key << " " << c.count;
    }
    // An argument's own "%s" and "%%" are not read again.
    EXPECT_EQ(GLS_LngStr("INIT", "Two", GLS_StrArgsA("%s", "%%"), 2), "%s of %%");
}

TEST_F(Lookup, EachLookupFillsFromItsOwnArgumentsOnly) {
    EXPECT_EQ(GLS_LngStr("INIT", "One", "zm.dat"), "File zm.dat not found.");
    // A single text counts as one argument, so the second placeholder stays.
    EXPECT_EQ(GLS_LngStr("INIT", "Two", "x"), "x of %s");
    // Arguments left out are empty texts. With count 2 both placeholders are filled with nothing,
    // which leaves " of ".
    EXPECT_EQ(GLS_LngStr("INIT", "Two", GLS_StrArgsA(), 2), " of ");
    // Arguments a caller keeps stay its own across lookups made in between,
    // and a lookup reads the array it is given, not one made before it.
    const translation::TGlsArgsA& kept = GLS_StrArgsA("x", "y");
    EXPECT_EQ(GLS_LngStr("INIT", "One", "first"), "File first not found.");
    (void)GLS_StrArgsA("made", "unused");
    EXPECT_EQ(GLS_LngStr("INIT", "Two", kept, 2), "x of y");
    EXPECT_EQ(GLS_LngStr("INIT", "Two", translation::TGlsArgsA{"a", "b"}, 2), "a of b");

    const translation::TGlsArgsW& keptW = GLS_StrArgsW(u"ą", u"ę");
    EXPECT_EQ(GLS_LngStrW("INIT", "One", u"zażółć.dat"), u"File zażółć.dat not found.");
    EXPECT_EQ(GLS_LngStrW("INIT", "Two", keptW, 2), u"ą of ę");
    // The text has no double bar, so the line form gives the same result as the plain one.
    EXPECT_EQ(GLS_LngLinesW("INIT", "Two", u"\n", keptW, 2), u"ą of ę");
    EXPECT_EQ(GLS_LngStrW("INIT", "Two", translation::TGlsArgsW{u"a", u"b"}, 2), u"a of b");
}

TEST_F(Lookup, MissingKeysGiveEmptyTextAndATextEndsAtNul) {
    EXPECT_EQ(GLS_LngStr("INIT", "NoSuchKey"), "");
    EXPECT_EQ(GLS_LngStr("NOSECTION", "One"), "");
    EXPECT_EQ(GLS_LngStrW("INIT", "NoSuchKey"), u"");
    // The length 5 puts a NUL inside the argument. The result ends at it, so even the " not
    // found." after the placeholder is lost.
    EXPECT_EQ(GLS_LngStr("INIT", "One", std::string("ab\0cd", 5)), "File ab");
    // This call tells a missing key from an empty text, which the calls above cannot.
    EXPECT_EQ(GLS_GetString("INIT", "NoSuchKey", GLS_StrArgsA(), 0), std::nullopt);
}

TEST_F(Lookup, DoubleBarsOfTheTextBreakLinesButThoseOfAnArgumentStay) {
    // Replaces the texts that SetUp loaded, so the keys below come from this file.
    ASSERT_TRUE(
        GLS_LoadShellMem("[HEAD]\r\nSymbol=EN\r\n\r\n[INIT]\r\n"
                         "Title=FAKTURA nr %s||INVOICE no %s\r\n"
                         "One=File %s not found.\r\n"
                         "Bars=a|||b|c||\r\n"));
    struct Case {
        const char* key;
        std::u16string_view lineBreak;
        int count;
        std::u16string text;
    };
    // The argument "1||2" keeps its bars while those of the text become breaks: Title gives
    // "FAKTURA nr 1||2", a break, then "INVOICE no 3".
    const Case cases[] = {
        {"Title", kMarkupLineBreak, 2, u"FAKTURA nr 1||2\r\nINVOICE no 3"},
        {"Title", u"\n", 0, u"FAKTURA nr %s\nINVOICE no %s"},
        // Bars pair from the left; a lone bar stays.
        {"Bars", u"\n", 0, u"a\n|b|c\n"},
        {"One", u"\n", 1, u"File 1||2 not found."},
        {"Missing", u"\n", 2, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GLS_LngLinesW("INIT", c.key, c.lineBreak, GLS_StrArgsW(u"1||2", u"3"), c.count),
                  c.text)
            << c.key;
    }
    // The single-argument form fills the first placeholder and leaves the second, and the break
    // can be any text, here a slash.
    EXPECT_EQ(GLS_LngLinesW("INIT", "Title", u"/", u"7"), u"FAKTURA nr 7/INVOICE no %s");
    EXPECT_EQ(GLS_LngLinesW("INIT", "Bars", u" "), u"a |b|c ");
}

TEST_F(Lookup, ListItemsByIndex) {
    EXPECT_EQ(GLS_GetListItem2("Numbers", "Months", 1), "February");
    EXPECT_EQ(GLS_GetListItemW2("NUMBERS", "Months", 2), u"March");
    // An index past the end or below zero gives an empty text, not an error.
    EXPECT_EQ(GLS_GetListItem2("NUMBERS", "Months", 3), "");
    EXPECT_EQ(GLS_GetListItem2("NUMBERS", "Months", -1), "");
    // The semicolon after March closes the third item and does not begin a fourth.
    EXPECT_EQ(GLS_GetListItemCount(GLS_GetSectionIndex("numbers"), "Months"), 3);
    EXPECT_EQ(GLS_GetListItemCount(GLS_GetSectionIndex("numbers"), "Nothing"), 0);
}

TEST_F(Lookup, WalkingSectionsAndValuesInFileOrder) {
    ASSERT_EQ(GLS_GetSectionCount(), 3);
    EXPECT_EQ(GLS_GetSectionName2(1), "INIT");
    EXPECT_EQ(GLS_GetSectionName2(3), "");
    EXPECT_EQ(GLS_GetValueCount(2), 2);
    EXPECT_EQ(GLS_GetValueName2(2, 1), "Options");
    // The value comes back whole, with its leading space and its semicolons.
    EXPECT_EQ(GLS_GetValueW2(2, 1), u" yes ;No;");
    EXPECT_EQ(GLS_GetValueW2(2, 2), u"");
    // Percent is the fourth value of INIT, found here by a lower-case name.
    EXPECT_EQ(GLS_GetValueIndex(1, "percent"), 3);
}

TEST_F(Lookup, ShellsAreSeparateAndOnlyTheActiveOneIsRead) {
    const int doc = GLS_CreateNewShell();
    // The run begins with shell 0, so the first one created is 1.
    ASSERT_EQ(doc, 1);
    GLS_ActivateShell(doc);
    EXPECT_EQ(GLS_LngStr("INIT", "One"), "");
    ASSERT_TRUE(
        GLS_LoadShellMem("[HEAD]\r\nName=Polish\r\nSymbol=PL\r\n[INIT]\r\nOne=Plik %s\r\n"));
    EXPECT_EQ(GLS_LngStr("INIT", "One", "x"), "Plik x");

    // A failed load keeps what the shell held and says why.
    EXPECT_FALSE(GLS_LoadShellMem("[A]\r\n$include=B;\r\n"));
    EXPECT_NE(GLS_GetLastError().find("[B]"), std::string::npos);
    EXPECT_EQ(GLS_LngStr("INIT", "One", "x"), "Plik x");

    // There is no shell 7, so the request is ignored and the active shell stays.
    GLS_ActivateShell(7);
    EXPECT_EQ(GLS_GetActiveShell(), doc);
    GLS_ActivateShell(0);
    EXPECT_EQ(GLS_LngStr("INIT", "One", "x"), "File x not found.");
    translation::TLangHeader header;
    GLS_GetLangHeader(header);
    EXPECT_EQ(header.Name, u"English");
    EXPECT_EQ(header.Symbol, "EN");
    // A shell loaded from memory has no file name in its header.
    EXPECT_EQ(header.FileName, "");
}

TEST_F(Lookup, EditingValuesInPlainAndStoredForm) {
    const int init = GLS_GetSectionIndex("INIT");
    // In plain form "#" is an ordinary character and is read back as it was given.
    ASSERT_TRUE(GLS_SetValueW(init, 0, u"A #%s"));
    EXPECT_EQ(GLS_LngStrW("INIT", "One", u"1"), u"A #1");
    // In stored form "##" stands for one "#", while the lone "#" at the end stays: "B ##%s #"
    // reads as "B #2 #".
    ASSERT_TRUE(GLS_SetValueFromRawW(init, 0, u"B ##%s #"));
    EXPECT_EQ(GLS_LngStrW("INIT", "One", u"2"), u"B #2 #");
    // The new value goes after the five existing ones, so its index is 5.
    EXPECT_EQ(GLS_AddValue(init, "Three", u"ćma"), 5);
    EXPECT_EQ(GLS_LngStr("INIT", "Three"), "ćma");
    EXPECT_FALSE(GLS_SetValueW(init, 99, u"x"));
}

TEST_F(Lookup, BackupAndRestoreOfTheActiveShell) {
    GLS_BackupShell();
    GLS_SetValueW(GLS_GetSectionIndex("INIT"), 0, u"changed");
    GLS_RestoreShell();
    EXPECT_EQ(GLS_LngStr("INIT", "One", "x"), "File x not found.");
}

// Notes the Symbol that can be read at the moment of each call, which shows whether the old or the
// new texts are in the shell.
class TRecordingListener : public translation::TShellLoadListener {
  public:
    void OnBeforeShellLoad() override { calls += "before(" + GLS_LngStr("HEAD", "Symbol") + ") "; }
    void OnShellLoaded() override { calls += "after(" + GLS_LngStr("HEAD", "Symbol") + ") "; }
    std::string calls;
};

TEST_F(Lookup, WindowsAreToldAroundLoadsOfTheGuiShellOnly) {
    TRecordingListener listener;
    GLS_SetAppObject(&listener);
    ASSERT_TRUE(GLS_LoadShellMem("[HEAD]\r\nSymbol=PL\r\n"));
    GLS_ActivateShell(GLS_CreateNewShell());
    ASSERT_TRUE(GLS_LoadShellMem("[HEAD]\r\nSymbol=DE\r\n"));
    // The old language can still be read before the load and the new one after it. Loading DE into
    // the second shell adds nothing.
    EXPECT_EQ(listener.calls, "before(EN) after(PL) ");
}

class ShellFiles : public Lookup {
  protected:
    void SetUp() override {
        // The override replaces the base version, so kGui is loaded just because of this call.
        Lookup::SetUp();
        folder_ = std::filesystem::temp_directory_path() /
                  ("zelmora_shells_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::filesystem::path folder_;
};

TEST_F(ShellFiles, SaveWritesTheBytesAndLoadReadsThemBack) {
    const std::string path = (folder_ / "user1.dlng").string();
    ASSERT_TRUE(GLS_SaveShell(path));
    // Equal bytes mean that the byte order mark, the spaces and the line ends survive loading and
    // saving.
    EXPECT_EQ(Read(path), kGui);
    // A new file is private; a replaced one keeps what its owner allowed.
    const auto permissions = [&path] {
        // The mask keeps the read, write and execute bits of owner, group and others.
        return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
    };
    EXPECT_EQ(permissions(), std::filesystem::perms(0600));
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    ASSERT_TRUE(GLS_SaveShell(path));
    EXPECT_EQ(permissions(), std::filesystem::perms(0644));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()),
              1);

    // An empty shell, so the texts read below can come from the file alone.
    GLS_ActivateShell(GLS_CreateNewShell());
    ASSERT_TRUE(GLS_LoadShell(path));
    EXPECT_EQ(GLS_LngStr("INIT", "One", "x"), "File x not found.");
    translation::TLangHeader header;
    GLS_GetLangHeader(header);
    EXPECT_EQ(header.FileName, path);

    translation::TLangHeader fromFile;
    // Reads the header straight from the file into the caller's record.
    ASSERT_TRUE(GLS_LoadShellHdr(path, fromFile));
    EXPECT_EQ(fromFile.Name, u"English");
}

TEST_F(ShellFiles, FailuresLeaveFilesAndShellsAsTheyWere) {
    // Saving does not create a missing parent folder.
    EXPECT_FALSE(GLS_SaveShell((folder_ / "no folder" / "x.dlng").string()));
    EXPECT_NE(GLS_GetLastError().find("Cannot write"), std::string::npos);
    EXPECT_FALSE(GLS_LoadShell((folder_ / "missing.dlng").string()));
    EXPECT_NE(GLS_GetLastError().find("Cannot open"), std::string::npos);
    translation::TLangHeader header;
    // A marker value: if the failed read cleared or partly filled the header, it would be gone.
    header.Symbol = "kept";
    EXPECT_FALSE(GLS_LoadShellHdr((folder_ / "missing.dlng").string(), header));
    EXPECT_EQ(header.Symbol, "kept");
    // The failed load above was aimed at this same shell, which still holds the texts from SetUp.
    EXPECT_EQ(GLS_LngStr("INIT", "One", "x"), "File x not found.");
}

}  // namespace
