#include "shell/settings/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/allocation_meter.h"
#include "support/faulty_file_system.h"
#include "support/scratch_folder.h"

namespace {

TEST(IniFileTest, KeysAndSectionsMatchInAnyCaseAndTheFirstOfTwoEqualKeysCounts) {
    TIniFile file;
    file.LoadFromBytes("[general]\nview=1\nView=0\n");
    EXPECT_TRUE(file.SectionExists("GENERAL"));
    EXPECT_EQ(file.ReadInteger("GENERAL", "VIEW", 7), 1);
    file.WriteInteger("General", "View", 2);
    EXPECT_EQ(file.SaveToBytes(), "[general]\nview=2\nView=0\n");
}

struct TValueCase {
    const char* line;
    const char* text;
};

TEST(IniFileTest, ValuesAreReadTrimmedOfBlanksAndOfOnePairOfQuotes) {
    const TValueCase cases[] = {
        {"Key=  spaced  ", "spaced"},
        {"Key=\"quoted\"", "quoted"},
        {"Key = \" both \" ", " both "},
        {"Key=\"\"twice\"\"", "\"twice\""},
        {"Key=\"open", "\"open"},
        {"Key=", ""},
        {"Key=a=b", "a=b"},
    };
    for (const TValueCase& c : cases) {
        TIniFile file;
        file.LoadFromBytes(std::string("[S]\n") + c.line + "\n");
        EXPECT_EQ(file.ReadString("S", "Key", "missing"), c.text) << c.line;
    }
}

struct TNumberCase {
    const char* value;
    int integer;    // read with fallback -99
    double number;  // read with fallback -99
};

TEST(IniFileTest, NumbersReadBothSeparatorsAndHexAndFallBackOnOtherText) {
    const TNumberCase cases[] = {
        {"42", 42, 42.0},
        {"-7", -7, -7.0},
        {"0x10", 16, -99},
        {"0xFFFFFFFF", -1, -99},
        {"23,5", -99, 23.5},
        {"23.5", -99, 23.5},
        {"1.5E-7", -99, 1.5e-7},
        {"1,2,3", -99, -99},
        {"abc", -99, -99},
        {"", -99, -99},
        {"99999999999", -99, 99999999999.0},
        {" 12 ", 12, 12.0},
    };
    for (const TNumberCase& c : cases) {
        TIniFile file;
        file.LoadFromBytes(std::string("[S]\nKey=") + c.value + "\n");
        EXPECT_EQ(file.ReadInteger("S", "Key", -99), c.integer) << c.value;
        EXPECT_DOUBLE_EQ(file.ReadFloat("S", "Key", -99), c.number) << c.value;
    }
    TIniFile file;
    file.LoadFromBytes("[S]\nOn=5\nOff=0\nBad=yes\n");
    EXPECT_TRUE(file.ReadBool("S", "On", false));
    EXPECT_FALSE(file.ReadBool("S", "Off", true));
    EXPECT_TRUE(file.ReadBool("S", "Bad", true));
    EXPECT_FALSE(file.ReadBool("S", "Missing", false));
}

TEST(IniFileTest, NumbersAreWrittenInTheCanonicalForm) {
    TIniFile file;
    file.WriteFloat("S", "Rate", 23.5);
    file.WriteFloat("S", "Date", 36526.0);
    file.WriteBool("S", "Flag", true);
    file.WriteInteger("S", "Count", -3);
    EXPECT_EQ(file.SaveToBytes(), "[S]\nRate=23.5\nDate=36526\nFlag=1\nCount=-3\n");
}

TEST(IniFileTest, EscapingKeepsLineBreaksBlanksAndQuotesOnOneLine) {
    const std::string text = " \"Firma\"\r\nul. Długa 5 ";
    const std::string escaped = EscapeIniValue(text);
    EXPECT_EQ(escaped,
              "\xF7\xF9"
              "Firma\xF9\xFB\xFAul.\xF7"
              "D\xC5\x82uga\xF7"
              "5\xF7");
    EXPECT_EQ(UnescapeIniValue(escaped), text);

    TIniFile file;
    file.WriteEscapedString("S", "Name", text);
    TIniFile reread;
    reread.LoadFromBytes(file.SaveToBytes());
    EXPECT_FALSE(reread.IsLegacyEncoding());
    EXPECT_EQ(reread.ReadEscapedString("S", "Name", ""), text);
}

TEST(IniFileTest, APlainTextCannotBreakTheFileWithALineBreak) {
    TIniFile file;
    file.WriteString("S", "Place", "a\r\n[EVIL]\nb");
    TIniFile reread;
    reread.LoadFromBytes(file.SaveToBytes());
    EXPECT_FALSE(reread.SectionExists("EVIL"));
    EXPECT_EQ(reread.ReadString("S", "Place", ""), "a  [EVIL] b");
}

TEST(IniFileTest, UnknownLinesStayAndMissingKeysJoinTheirSection) {
    const std::string original =
        "; comment\r\n"
        "[A]\r\n"
        "Known=1\r\n"
        "Other=x\r\n"
        "\r\n"
        "[B]\r\n"
        "garbage line\r\n"
        "Known=2\r\n";
    TIniFile file;
    file.LoadFromBytes(original);
    EXPECT_EQ(file.SaveToBytes(), original);
    file.WriteInteger("A", "Known", 1);
    file.WriteInteger("A", "Added", 3);
    file.WriteInteger("C", "New", 4);
    EXPECT_EQ(file.SaveToBytes(),
              "; comment\r\n"
              "[A]\r\n"
              "Known=1\r\n"
              "Other=x\r\n"
              "Added=3\r\n"
              "\r\n"
              "[B]\r\n"
              "garbage line\r\n"
              "Known=2\r\n"
              "\r\n"
              "[C]\r\n"
              "New=4\r\n");
}

TEST(IniFileTest, AnUnchangedValueKeepsItsLineAsWritten) {
    const std::string original = "[S]\nName = \"Jan\" \n";
    TIniFile file;
    file.LoadFromBytes(original);
    file.WriteString("S", "Name", "Jan");
    EXPECT_EQ(file.SaveToBytes(), original);
}

struct TEncodingCase {
    const char* name;
    std::string bytes;
    bool legacy;
    const char* text;  // ReadString of S/Key
};

TEST(IniFileTest, TheEncodingIsUtf8WhenValidOrSignedElseCp1250) {
    const TEncodingCase cases[] = {
        {"utf-8", "[S]\nKey=\xC5\x81\xC3\xB3\x64\xC5\xBA\n", false, "Łódź"},
        {"utf-8 with escape bytes", "[S]\nKey=G\xC3\xB3ra\nX=Zielona\xF7G\xC3\xB3ra\xFB\xFA\n",
         false, "Góra"},
        {"signature", "\xEF\xBB\xBF[S]\nKey=\xC5\x81\xC3\xB3\x64\xC5\xBA\n", false, "Łódź"},
        {"cp1250", "[S]\nKey=\xA3\xF3\x64\x9F\n", true, "Łódź"},
        // A lone escape byte in a plain value can only come from CP1250.
        {"cp1250 escape byte in a plain value", "[S]\nKey=Kr\xFA\n", false, "Krú"},
        {"cp1250 with escape bytes", "[S]\nKey=\xF7\xB3\n", true, "÷ł"},
    };
    for (const TEncodingCase& c : cases) {
        TIniFile file;
        file.LoadFromBytes(c.bytes);
        EXPECT_EQ(file.IsLegacyEncoding(), c.legacy) << c.name;
        EXPECT_EQ(file.ReadString("S", "Key", ""), c.text) << c.name;
    }
}

TEST(IniFileTest, ACp1250FileIsWrittenBackAsUtf8KeepingItsEscapes) {
    TIniFile file;
    file.LoadFromBytes("[S]\r\nName=Pi\xEAkny\xFB\xFAkot\r\nZ=\xB3\r\n");
    ASSERT_TRUE(file.IsLegacyEncoding());
    EXPECT_EQ(file.ReadEscapedString("S", "Name", ""), "Piękny\r\nkot");
    const std::string saved = file.SaveToBytes();
    EXPECT_EQ(saved, "[S]\r\nName=Pi\xC4\x99kny\xFB\xFAkot\r\nZ=\xC5\x82\r\n");
    TIniFile reread;
    reread.LoadFromBytes(saved);
    EXPECT_FALSE(reread.IsLegacyEncoding());
    EXPECT_EQ(reread.ReadEscapedString("S", "Name", ""), "Piękny\r\nkot");
}

TEST(IniFileTest, WhatASaveWritesLoadsAndSavesTheSame) {
    using namespace std::string_literals;
    const std::string inputs[] = {
        "[S]\nKey=a\r\r\nNext=b\n"s,            // a line ending in a carriage return
        "\xEF\xBB\xBF\xEF\xBB\xBF[S]\nK=v\n"s,  // a repeated signature
        "\xEF\xBB\xBF[S]\nK=\xC5\n"s,           // a signature over bytes that are no UTF-8
        "[S]\nK=\xB3\r\x00\x00\n"s,             // CP1250, a NUL after a carriage return
    };
    for (const std::string& input : inputs) {
        TIniFile file;
        file.LoadFromBytes(input);
        const std::string saved = file.SaveToBytes();
        TIniFile again;
        again.LoadFromBytes(saved);
        EXPECT_FALSE(again.IsLegacyEncoding()) << input;
        EXPECT_EQ(again.SaveToBytes(), saved) << input;
    }
}

TEST(IniFileTest, AValueHasNoLengthLimit) {
    const std::string longText(100000, 'x');
    TIniFile file;
    file.WriteEscapedString("S", "Long", longText);
    TIniFile reread;
    reread.LoadFromBytes(file.SaveToBytes());
    EXPECT_EQ(reread.ReadEscapedString("S", "Long", ""), longText);
}

TEST(IniFileTest, AMissingFileLoadsNothingAndIsNoError) {
    TScratchFolder folder;
    TIniFile file;
    EXPECT_FALSE(file.LoadFromFile(RealFileSystem(), folder.Path("none.ini")));
    EXPECT_FALSE(file.SectionExists("S"));
}

TEST(IniFileTest, ANewFileIsOnlyTheOwnersAndAReplacedOneKeepsItsMode) {
    namespace fs = std::filesystem;
    TScratchFolder folder;
    const std::string path = folder.Path("zm.ini");
    TIniFile file;
    file.WriteString("EMAIL", "Login", "biuro");
    file.SaveToFile(RealFileSystem(), path);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    file.WriteString("EMAIL", "Login", "szef");
    file.SaveToFile(RealFileSystem(), path);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(TScratchFolder::Content(path), "[EMAIL]\nLogin=szef\n");
}

TEST(IniFileTest, AFailedSaveLeavesTheOldFileAndRaises) {
    TScratchFolder folder;
    const std::string path = folder.Path("zm.ini");
    TScratchFolder::Put(path, "[S]\nKey=old\n");
    TIniFile file;
    ASSERT_TRUE(file.LoadFromFile(RealFileSystem(), path));
    file.WriteString("S", "Key", "new");

    TFaultyFileSystem faulty;
    faulty.FailAt = TFaultyFileSystem::TStep::Rename;
    EXPECT_THROW(file.SaveToFile(faulty, path), EFileError);
    EXPECT_EQ(TScratchFolder::Content(path), "[S]\nKey=old\n");
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"zm.ini"});

    file.SaveToFile(RealFileSystem(), path);
    EXPECT_EQ(TScratchFolder::Content(path), "[S]\nKey=new\n");
}

}  // namespace

TEST(IniFileTest, ACp1250LineInAUtf8FileLeavesEveryOtherLineAsItWas) {
    const std::string before =
        "; Ustawienia \xE2\x80\x94 komentarz\r\n"
        "[SELLER]\r\n"
        "Name=Zak\xC5\x82\x61\x64\xF7Us\xC5\x82ug\xF7\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n"
        "Address=ul.\xF7\xC5\xBB\x65lazna\xF7\x35\r\n";
    const std::string cp1250Line = "City=\xA3\xF3\x64\x9F \xAF\xF3\xB3ty";  // "Łódź Żółty"
    const std::string after =
        "[GENERAL]\r\n"
        "Server=kurs\xC3\xB3w.example\r\n";
    TIniFile file;
    file.LoadFromBytes(before + cp1250Line + "\r\n" + after);
    EXPECT_TRUE(file.IsLegacyEncoding());
    EXPECT_EQ(file.ReadString("SELLER", "City", ""), "Łódź Żółty");
    EXPECT_EQ(file.ReadEscapedString("SELLER", "Name", ""), "Zakład Usług Łódź");
    EXPECT_EQ(file.ReadString("GENERAL", "Server", ""), "kursów.example");

    // The program writes back what it read; only the CP1250 line changes,
    // to the same text in UTF-8.
    file.WriteEscapedString("SELLER", "Name", "Zakład Usług Łódź");
    file.WriteString("GENERAL", "Server", "kursów.example");
    EXPECT_EQ(file.SaveToBytes(),
              before + "City=\xC5\x81\xC3\xB3\x64\xC5\xBA \xC5\xBB\xC3\xB3\xC5\x82ty\r\n" + after);
}

TEST(IniFileTest, MillionsOfBlankLinesLoadAndAreWrittenBackWithTheKeysBetween) {
    const std::string blanks(size_t{4} << 20, '\n');
    const std::string original = "[A]\nKey=1\n" + blanks + "[B]\nOther=2\n" + blanks;
    TIniFile file;
    file.LoadFromBytes(original);
    EXPECT_EQ(file.ReadInteger("a", "key", 0), 1);
    EXPECT_EQ(file.ReadInteger("B", "Other", 0), 2);
    EXPECT_EQ(file.SaveToBytes(), original);
    // Keys join their section before its blank lines; a new section comes
    // after all of them.
    for (int i = 0; i < 1000; ++i)
        file.WriteInteger("A", "Added" + std::to_string(i), i);
    file.WriteInteger("C", "New", 3);
    std::string added;
    for (int i = 0; i < 1000; ++i)
        added += "Added" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    EXPECT_EQ(file.SaveToBytes(),
              "[A]\nKey=1\n" + added + blanks + "[B]\nOther=2\n" + blanks + "[C]\nNew=3\n");
    EXPECT_EQ(file.ReadInteger("A", "Added999", 0), 999);
}

// A first-run file followed by 4 MiB of "[]" lines: every section after the
// first of its name is kept as it stands and costs next to nothing; keys
// written join the first section of their name, a new section comes last.
TEST(IniFileTest, ManySectionsOfARepeatedNameAreKeptAsTheyStand) {
    std::string repeated;
    for (size_t i = 0; i < (size_t{4} << 20) / 3; ++i)
        repeated += "[]\n";
    const std::string original =
        "[LANGUAGES]\nGUILanguage=1\n[]\nA=1\n" + repeated + "[S]\nK=2\n[]\nA=3\n" + repeated;
    TIniFile file;
    uint64_t peak = 0;
    {
        const TAllocationMeter meter;
        file.LoadFromBytes(original);
        EXPECT_EQ(file.SaveToBytes(), original);
        peak = meter.PeakBytes();
    }
    // The bytes written back, and little beside them.
    if (TAllocationMeter::Available()) {
        EXPECT_LT(peak, 2 * original.size()) << peak;
    }
    EXPECT_EQ(file.ReadInteger("", "A", 0), 1);
    EXPECT_EQ(file.ReadInteger("s", "k", 0), 2);
    EXPECT_EQ(file.ReadInteger("LANGUAGES", "GUILanguage", 0), 1);
    file.WriteInteger("", "B", 4);
    file.WriteInteger("LANGUAGES", "DocsLanguage", 5);
    file.WriteInteger("New", "N", 6);
    EXPECT_EQ(file.SaveToBytes(), "[LANGUAGES]\nGUILanguage=1\nDocsLanguage=5\n[]\nA=1\nB=4\n" +
                                      repeated + "[S]\nK=2\n[]\nA=3\n" + repeated +
                                      "\n[New]\nN=6\n");
}

TEST(IniFileTest, RunsOfEqualLinesStayInTheirPlaces) {
    const std::string original =
        ";\n;\n[S]\n;x\n;x\n \n\t\n \nK=1\nK=2\n;x\n\n\n[S]\nK=3\n[T]\n[T]\n";
    TIniFile file;
    file.LoadFromBytes(original);
    EXPECT_EQ(file.SaveToBytes(), original);
    // Of two sections of a name the first counts, as of two keys.
    EXPECT_EQ(file.ReadInteger("S", "K", 0), 1);
    file.WriteInteger("S", "L", 4);
    file.WriteInteger("T", "M", 5);
    EXPECT_EQ(file.SaveToBytes(),
              ";\n;\n[S]\n;x\n;x\n \n\t\n \nK=1\nK=2\n;x\nL=4\n\n\n[S]\nK=3\n[T]\nM=5\n[T]\n");
}

TEST(IniFileTest, ALineBeyondTheLengthLimitIsLeftOutAndTheRestRead) {
    for (const size_t length : {kMaxIniLineLength, kMaxIniLineLength + 1}) {
        const std::string huge = "Huge=" + std::string(length - 5, 'x');
        TIniFile file;
        file.LoadFromBytes("[S]\nA=1\n" + huge + "\nB=2\n");
        EXPECT_EQ(file.ReadInteger("S", "A", 0), 1);
        EXPECT_EQ(file.ReadInteger("S", "B", 0), 2);
        const bool kept = length <= kMaxIniLineLength;
        EXPECT_EQ(file.ValueExists("S", "Huge"), kept) << length;
        EXPECT_EQ(file.SaveToBytes(), kept ? "[S]\nA=1\n" + huge + "\nB=2\n" : "[S]\nA=1\nB=2\n");
    }
}

// A CP1250 line within the limit whose UTF-8 form is beyond it is left out
// too: it would be left out when the file written back is read again.
TEST(IniFileTest, ALineThatGrowsBeyondTheLimitWhenConvertedIsLeftOut) {
    const std::string grows = "Name=" + std::string(kMaxIniLineLength - 10, '\xB3');
    TIniFile file;
    file.LoadFromBytes("[S]\nA=\xB3\n" + grows + "\n");
    EXPECT_TRUE(file.IsLegacyEncoding());
    EXPECT_EQ(file.ReadString("S", "A", ""), "ł");
    EXPECT_FALSE(file.ValueExists("S", "Name"));
    const std::string saved = file.SaveToBytes();
    EXPECT_EQ(saved, "[S]\nA=\xC5\x82\n");
}

// Values written into a file read before: into a key read from the file
// (spelled there in another case), into a key added, twice into the same
// key, and into the first of two equal keys; each reads back after a save
// and a new reading.
TEST(IniFileTest, WrittenValuesReadBackAfterASaveAndANewReading) {
    TIniFile file;
    file.LoadFromBytes(
        "[Seller]\r\nname=Old\r\nCity=Kielce\r\nNAME=Second\r\n\r\n[Other]\r\nA=1\r\n");
    file.WriteString("SELLER", "Name", "Zakład");
    file.WriteString("seller", "Street", "Długa 5");
    file.WriteString("Seller", "street", "Krótka 7");
    file.WriteString("Seller", "Name", "Zakład Usług");
    EXPECT_EQ(file.ReadString("Seller", "NAME", ""), "Zakład Usług");
    const std::string saved = file.SaveToBytes();
    EXPECT_EQ(saved,
              "[Seller]\r\nname=Zakład Usług\r\nCity=Kielce\r\nNAME=Second\r\nStreet=Krótka 7\r\n"
              "\r\n[Other]\r\nA=1\r\n");
    TIniFile reread;
    reread.LoadFromBytes(saved);
    EXPECT_EQ(reread.ReadString("seller", "name", ""), "Zakład Usług");
    EXPECT_EQ(reread.ReadString("SELLER", "STREET", ""), "Krótka 7");
    EXPECT_EQ(reread.ReadString("Seller", "City", ""), "Kielce");
    EXPECT_EQ(reread.ReadInteger("other", "a", 0), 1);
}

// The key of a CP1250 line is found in any case of its ASCII letters once
// converted, and a letter beyond ASCII matches only as it stands (as the
// names always matched); a value written into it leaves a UTF-8 line.
TEST(IniFileTest, AKeyOfACp1250LineIsFoundInAnyCaseOfItsAsciiLetters) {
    TIniFile file;
    file.LoadFromBytes("[S]\nMiasto=\xA3\xF3\x64\x9F\nUlica\xB3=D\xB3uga\nulica\xA3=Kr\xF3tka\n");
    ASSERT_TRUE(file.IsLegacyEncoding());
    EXPECT_EQ(file.ReadString("s", "MIASTO", ""), "Łódź");
    EXPECT_EQ(file.ReadString("S", "ULICAł", ""), "Długa");
    EXPECT_EQ(file.ReadString("S", "ULICAŁ", ""), "Krótka");
    EXPECT_FALSE(file.ValueExists("S", "Ulica"));
    file.WriteString("S", "miasto", "Kraków");
    EXPECT_EQ(file.ReadString("S", "Miasto", ""), "Kraków");
    EXPECT_EQ(file.SaveToBytes(),
              "[S]\nMiasto=Kraków\nUlica\xC5\x82=D\xC5\x82uga\nulica\xC5\x81=Kr\xC3\xB3tka\n");
}

// Many keys added to a section of a file read before, in another case than
// the keys there: each is found, the first of two equal keys still counts,
// and they stand in the order written, before the blank lines.
TEST(IniFileTest, ManyKeysAddedToASectionAreFoundAndKeepTheFirstOfEqualKeys) {
    TIniFile file;
    file.LoadFromBytes("[S]\nKey1=read\nkey1=second\n\n[T]\n");
    std::string added;
    for (int i = 0; i < 300; ++i) {
        file.WriteInteger("s", "KEY" + std::to_string(i), i);
        if (i != 1)
            added += "KEY" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    }
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(file.ReadInteger("S", "key" + std::to_string(i), -1), i) << i;
    EXPECT_EQ(file.SaveToBytes(), "[S]\nKey1=1\nkey1=second\n" + added + "\n[T]\n");
}

// A section of many lines (its lines are given room for the rest of the
// file at once), with runs of equal comments, an equal key in another case
// at its end, blank lines, and a section after it.
TEST(IniFileTest, ALargeSectionIsReadAndWrittenBackAsTheSmallOnes) {
    std::string big = "[BIG]\n";
    for (int i = 0; i < 5000; ++i) {
        big += "Key" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
        if (i % 1000 == 0)
            big += ";\n;\n";
    }
    big += "KEY10=dup\n";
    const std::string after = "\n\n[Next]\nA=1\n";
    TIniFile file;
    file.LoadFromBytes(big + after);
    EXPECT_EQ(file.SaveToBytes(), big + after);
    EXPECT_EQ(file.ReadString("big", "key10", ""), "v10");
    EXPECT_EQ(file.ReadString("Big", "Key4999", ""), "v4999");
    EXPECT_EQ(file.ReadInteger("next", "a", 0), 1);
    file.WriteString("BIG", "key10", "new");
    file.WriteString("BIG", "Added", "x");
    std::string expected = big;
    expected.replace(expected.find("Key10=v10"), 9, "Key10=new");
    EXPECT_EQ(file.SaveToBytes(), expected + "Added=x\n" + after);
}

// Files that come back byte for byte when nothing was written: line breaks
// of both kinds, comments, runs, sections of a repeated name, keys without
// a name, blanks around the names and values.
TEST(IniFileTest, AnUntouchedFileIsWrittenBackByteForByte) {
    using namespace std::string_literals;
    const std::string files[] = {
        ""s,
        "\n"s,
        "no section=1\n[S]"s,
        "; only a comment"s,
        "[S]\r\nA=1\r\n\r\n\r\n[T]\r\n  B = 2 \r\n=no name\r\n \t\r\n"s,
        "[S]\nA=1\n[s]\nA=2\n[s]\n[s]\n[U]\nA=3\n[S]\n"s,
        "[ Name ]\nK=\"v\"\n;x\n;x\n;x\n\t[Name]\t\nK=2\n"s,
        "\t\t\n\t\t\n[A]\n[B]\n[C]\n[a]\nx\nx\n"s,
    };
    for (const std::string& bytes : files) {
        TIniFile file;
        file.LoadFromBytes(bytes);
        const std::string expected = bytes.empty() || bytes.ends_with('\n') ? bytes : bytes + "\n";
        EXPECT_EQ(file.SaveToBytes(), expected) << bytes;
    }
}

// A key is found by the name it was written with until the file is read
// again, which reads the name as it stands in the line: trimmed, and cut
// at its first "=".
TEST(IniFileTest, AKeyIsFoundByTheNameItWasWrittenWith) {
    TIniFile file;
    file.WriteString("S", " Padded ", "1");
    file.WriteString("S", "a=b", "2");
    EXPECT_EQ(file.ReadString("S", " padded ", ""), "1");
    EXPECT_FALSE(file.ValueExists("S", "Padded"));
    EXPECT_EQ(file.ReadRaw("S", "A=B", ""), "b=2");
    file.WriteString("S", " PADDED ", "3");
    EXPECT_EQ(file.ReadString("S", " Padded ", ""), "3");
    const std::string saved = file.SaveToBytes();
    EXPECT_EQ(saved, "[S]\nPadded=3\na=b=2\n");
    TIniFile reread;
    reread.LoadFromBytes(saved);
    EXPECT_EQ(reread.ReadString("S", "padded", ""), "3");
    EXPECT_EQ(reread.ReadRaw("S", "a", ""), "b=2");
}

TEST(IniFileTest, ManySectionsAreFoundInAnyCase) {
    std::string bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "[Section" + std::to_string(i) + "]\nK=" + std::to_string(i) + "\n";
    TIniFile file;
    file.LoadFromBytes(bytes + "[SECTION5]\nK=again\n");
    for (int i = 0; i < 20000; i += 997)
        EXPECT_EQ(file.ReadInteger("section" + std::to_string(i), "k", -1), i) << i;
    EXPECT_EQ(file.ReadInteger("Section5", "K", -1), 5);
    file.WriteInteger("NEW", "K", 7);
    file.WriteInteger("section19999", "L", 8);
    EXPECT_EQ(file.SaveToBytes(), bytes + "L=8\n[SECTION5]\nK=again\n\n[NEW]\nK=7\n");
}

// Reading replaces everything held, what was written included.
TEST(IniFileTest, ReadingAgainReplacesWhatWasHeldAndWritten) {
    TScratchFolder folder;
    TIniFile file;
    file.LoadFromBytes("[S]\nA=1\n");
    file.WriteString("S", "A", "changed");
    file.WriteString("T", "B", "added");
    file.LoadFromBytes("[S]\r\nC=3\r\n");
    EXPECT_FALSE(file.ValueExists("S", "A"));
    EXPECT_FALSE(file.SectionExists("T"));
    EXPECT_EQ(file.ReadInteger("S", "C", 0), 3);
    file.WriteString("S", "D", "4");
    EXPECT_EQ(file.SaveToBytes(), "[S]\r\nC=3\r\nD=4\r\n");
    EXPECT_FALSE(file.LoadFromFile(RealFileSystem(), folder.Path("none.ini")));
    EXPECT_FALSE(file.SectionExists("S"));
    file.WriteString("S", "E", "5");
    EXPECT_EQ(file.SaveToBytes(), "[S]\r\nE=5\r\n");
}
