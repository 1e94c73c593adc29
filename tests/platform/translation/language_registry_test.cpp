/*
 * Checks how interface and document translations are loaded, looked up, repaired and restored,
 * using real files in a temporary folder. The fixture begins a fresh application run before each
 * test, routes message boxes into a recorder and makes the English interface active, so message
 * texts can be compared exactly. User files are damaged by editing the embedded Polish text or by
 * writing bytes that cannot be loaded. The outcome is then judged by the boxes shown, the bytes on
 * disk and the texts that lookups return. Lookups read the active shell, so a test has to activate
 * the language it wants to read.
 */
#include "platform/translation/language_registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/context/application_context.h"
#include "platform/files/atomic_file.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "platform/translation/shells.h"
#include "resources/embedded_resource.h"

namespace {

using namespace translation;
namespace fs = std::filesystem;

// Lets a load run unattended: a box is stored as UTF-8 text with its flags and answered at once
// with the preset button.
class TRecordingBoxes : public TMessageBoxes {
  public:
    int MsgBox(const std::u16string& text, int flags) override {
        shown.push_back({textconv::Utf16ToUtf8(text), flags});
        return answer;
    }
    struct TShown {
        std::string text;
        int flags;
    };
    std::vector<TShown> shown;
    // No by default, so a question about restoring a file leaves that file alone unless a test
    // sets kIdYes. Restart clears the recorded boxes but keeps this answer.
    int answer = kIdNo;
};

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps the CRLF line ends for an exact comparison. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are written out
    // before the caller loads the file. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string PolishReference() {
    // Returned as a copy that callers can edit. The Polish resource has to be embedded in the test
    // program, because the result is dereferenced directly.
    return std::string(*resources::EmbeddedResource("lang/pl.dlng"));
}

// The Polish document language with one line replaced (its line end kept).
std::string PolishWith(const std::string& line, const std::string& replacement) {
    std::string text = PolishReference();
    // Searching with the CRLF makes "ThousandSeparator=" match a line whose value is empty, not
    // the beginning of a longer one. The left side is not anchored, so the text must not also end
    // some earlier line.
    const size_t at = text.find(line + "\r\n");
    // ASSERT cannot be used in a function that returns a value. If the line is missing, replace
    // gets npos and throws out_of_range, so the test ends there anyway.
    EXPECT_NE(at, std::string::npos) << line;
    // The CRLF lies outside the replaced range: an empty replacement leaves an empty line, and a
    // replacement holding "\r\n" inserts a further line.
    return text.replace(at, line.size(), replacement);
}

class Languages : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Removing the folder first clears what an interrupted process with the same id
        // may have left.
        folder_ = fs::temp_directory_path() / ("zelmora_langs_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Restart();
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A fresh start, a run of its own: no languages, no messages, the GUI
    // languages loaded and English active, so tests read the English message
    // texts.
    void Restart() {
        // emplace destroys the previous run before it constructs the next, so two runs do not
        // overlap.
        run_.emplace();
        // Installed before the languages load, so that a box raised by loading is recorded too.
        // Clearing the list makes later counts cover this start alone.
        SetMessageBoxes(&boxes_);
        boxes_.shown.clear();
        LoadEmbeddedGUILanguages();
        // The last interface language is the English one; the registry test checks its Symbol.
        GUILanguages().getPointer(GUILanguages().Count() - 1)->Load();
    }

    fs::path User(int n) const { return folder_ / ("user" + std::to_string(n) + ".dlng"); }

    // The three embedded document languages and user file 1 (from `bytes`
    // when given); then the GUI shell is active again.
    void LoadWithUserFile(const std::optional<std::string>& bytes) {
        // Without bytes the disk is left as it is. That is how a second start reads the file
        // repaired by the first, and how a folder can stand in the file's place.
        if (bytes) {
            WriteFile(User(1), *bytes);
        }
        // Polish goes first because the reference is the record at index 0, and the user file goes
        // last because its repair and its fallback take texts from that reference.
        LoadEmbeddedDocLang(kLangPolish, kResDocPolish);
        LoadEmbeddedDocLang(kLangEnglish, kResDocEnglish);
        LoadEmbeddedDocLang(kLangGerman, kResDocGerman);
        LoadDocLang(kLangUser1, User(1).string());
        ActivateGUILang(kLangEnglish);
    }

    // Looks the text up without arguments, so a placeholder comes back as written, as in "FAKTURA
    // VAT nr %s". The text is copied before the shell changes again, and the caller is left with
    // the interface active.
    std::string UserText(const char* section, const char* key) {
        ActivateDocLang(kLangUser1);
        const std::string text = GLS_LngStr(section, key);
        ActivateGUILang(kLangEnglish);
        return text;
    }

    // Declared before run_, so it is destroyed after it: the run holds a pointer to these boxes
    // and must not outlive them.
    TRecordingBoxes boxes_;
    fs::path folder_;
    // The test's run; Restart begins another.
    std::optional<TApplicationContextScope> run_;
};

TEST_F(Languages, RegistriesHoldTheEmbeddedLanguagesInLoadingOrder) {
    ASSERT_EQ(GUILanguages().Count(), 2);
    EXPECT_EQ(GUILanguages().getPointer(0)->Name, u"Polski");
    EXPECT_EQ(GUILanguages().getPointer(GUILanguages().Count() - 1)->Symbol, "EN");
    // An index equal to the count is answered with null, as is an unknown shell index further
    // down.
    EXPECT_EQ(GUILanguages().getPointer(2), nullptr);
    EXPECT_EQ(LoadedGUILanguage(), kLangEnglish);

    LoadDocLanguages(folder_.string());
    ASSERT_EQ(DocLanguages().Count(), 6);
    // Codes 31 to 33 are the three user files. They carry the name Polish because they are copies
    // of the Polish reference.
    const std::pair<int, std::u16string> expected[] = {{0, u"Polish"},  {1, u"English"},
                                                       {2, u"German"},  {31, u"Polish"},
                                                       {32, u"Polish"}, {33, u"Polish"}};
    for (int i = 0; i < 6; ++i) {
        const TLanguageRecord* record = DocLanguages().getPointer(i);
        EXPECT_EQ(record->Code, expected[i].first);
        EXPECT_EQ(record->Name, expected[i].second);
        // Shell 0 belongs to the interface, so the document languages take shells 1 to 6 in
        // loading order: the record at index 3, code 31, sits in shell 4.
        EXPECT_EQ(record->ShellIndex, i + 1);
        EXPECT_EQ(DocLanguages().FindByDLLIndex(i + 1), record);
    }
    // No user files: three copies of the Polish reference, written silently.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(ReadFile(User(n)), PolishReference()) << n;
        EXPECT_EQ(DocLanguages().FindByCode(30 + n)->FileName, User(n).string());
        // A language read from a file is known by its path and has resource id 0.
        EXPECT_EQ(DocLanguages().FindByCode(30 + n)->ResourceId, 0);
    }
    EXPECT_TRUE(boxes_.shown.empty());
    // Loading the document languages fills other shells on the way but ends with the interface
    // shell active.
    EXPECT_EQ(GLS_GetActiveShell(), 0);
    EXPECT_EQ(DocLanguages().FindByDLLIndex(-1), nullptr);
    EXPECT_EQ(GetReferentialRes(), DocLanguages().getPointer(0));
}

TEST_F(Languages, AnEmbeddedLanguageChangedInOneRunIsAsShippedInTheNext) {
    // The English GUI texts are active (Restart): a text changed in this run
    // is this run's alone, however often the embedded language is loaded.
    const int section = GLS_GetSectionIndex("HEAD");
    ASSERT_GE(section, 0);
    const int value = GLS_GetValueIndex(section, "Name");
    ASSERT_GE(value, 0);
    const std::optional<std::string> shipped = GLS_GetValue(section, value);
    ASSERT_TRUE(shipped.has_value());
    ASSERT_TRUE(GLS_SetValueW(section, value, u"Changed"));
    EXPECT_EQ(GLS_GetValue(section, value), "Changed");
    Restart();
    // The section index is looked up again in the new run's shell. The value index can be reused,
    // because the same embedded text gives the same order of values.
    EXPECT_EQ(GLS_GetValue(GLS_GetSectionIndex("HEAD"), value), shipped);
    // The document language of the same kind, loaded twice in one run into
    // two shells: a change to one leaves the other as shipped.
    ASSERT_TRUE(LoadEmbeddedDocLang(kLangPolish, kResDocPolish));
    const int first = GLS_GetActiveShell();
    // Section 0, value 0 is simply the first value in the file; which one it is does not matter
    // here.
    const std::optional<std::string> polish = GLS_GetValue(0, 0);
    ASSERT_TRUE(GLS_SetValueW(0, 0, u"Zmienione"));
    const int second = GLS_CreateNewShell();
    GLS_ActivateShell(second);
    // Loads by resource id into the active shell, past the registry, so two shells now hold the
    // same embedded language.
    ASSERT_TRUE(GLS_LoadShellRes(kResDocPolish));
    EXPECT_EQ(GLS_GetValue(0, 0), polish);
    GLS_ActivateShell(first);
    EXPECT_EQ(GLS_GetValue(0, 0), "Zmienione");
}

TEST_F(Languages, AResourceModuleGivingOtherBytesHasThemReadAsGiven) {
    // The same resource id gives other bytes, then bytes that are no
    // language file: each is read as it is, not as an earlier answer was.
    std::string bytes = "[HEAD]\r\nSymbol=XX\r\nName=First\r\n";
    // The lambda captures the string by reference and hands out a view of it, so each assignment
    // below changes what the next load receives under the same id.
    GLS_SetResourceModule([&bytes](int) { return std::optional<std::string_view>(bytes); });
    TLangHeader header;
    ASSERT_TRUE(GLS_LoadShellHdrRes(kResDocPolish, header));
    EXPECT_EQ(header.Name, u"First");
    bytes = "[HEAD]\r\nSymbol=YY\r\nName=Second\r\n";
    ASSERT_TRUE(GLS_LoadShellHdrRes(kResDocPolish, header));
    EXPECT_EQ(header.Name, u"Second");
    // This goes into the active shell, here the interface's, while the header calls above fill
    // just the passed header.
    ASSERT_TRUE(GLS_LoadShellRes(kResDocPolish));
    EXPECT_EQ(GLS_LngStr("HEAD", "Symbol"), "YY");
    bytes = "no section";
    EXPECT_FALSE(GLS_LoadShellRes(kResDocPolish));
    EXPECT_FALSE(GLS_GetLastError().empty());
    // The refused load has left the shell with the texts of the second version.
    EXPECT_EQ(GLS_LngStr("HEAD", "Symbol"), "YY");
}

TEST_F(Languages, LookupsHitTheActivatedLanguage) {
    LoadDocLanguages(folder_.string());
    ASSERT_TRUE(ActivateDocLang(kLangGerman));
    // The two placeholders are filled in order, one for each language of the line. GLS_LngStr
    // leaves the "||" between them as it is. Section names match in any letter case.
    EXPECT_EQ(GLS_LngStr("Vat", "Header", GLS_StrArgsA("7/2024", "7/2024"), 2),
              "FAKTURA VAT nr 7/2024||RECHNUNG Nr. 7/2024");
    EXPECT_EQ(GLS_LngStr("VAT", "DrawerVatID", "DE123"), "USt-IdNr.: DE123");
    // List items count from 0, so 2 is March and 9 is October.
    EXPECT_EQ(GLS_GetListItem2("Numbers", "Months", 2), "März");
    ASSERT_TRUE(ActivateDocLang(kLangPolish));
    EXPECT_EQ(GLS_GetListItem2("NUMBERS", "Months", 9), "październik");
    EXPECT_EQ(GLS_LngStr("MARGIN", "NilRateAmount", GLS_StrArgsA("5,00 zł", "pięć"), 2),
              "W tym opodatkowane stawką 0%: 5,00 zł (słownie: pięć)");
    // An unknown code is refused and the language active before stays active.
    EXPECT_FALSE(ActivateDocLang(99));
    EXPECT_EQ(DocLanguages().GetActive()->Code, kLangPolish);
    ASSERT_TRUE(ActivateGUILang(kLangPolish));
    EXPECT_EQ(GLS_LngStr("DBSERVER", "ERROR_OBJECT_DOESNT_EXIST"), "Object does not exist.");
    // No document language counts as active while the interface shell is.
    EXPECT_EQ(DocLanguages().GetActive(), nullptr);
}

// Both built-in interface languages answer, whichever shell is active and
// whichever interface language is loaded; a key they lack gives nothing.
TEST_F(Languages, EmbeddedGUITextsComeFromBothBuiltInLanguages) {
    // The texts come in registry order, Polish before English.
    const std::vector<std::u16string> both = {u"<przyczyna korekty>", u"<reason for correction>"};
    EXPECT_EQ(EmbeddedGUITexts("PRODUCTSGRIDFRAME", "CrtTitle"), both);
    LoadDocLanguages(folder_.string());
    ASSERT_TRUE(ActivateDocLang(kLangGerman));
    EXPECT_EQ(EmbeddedGUITexts("productsgridframe", "crttitle"), both);
    // The call may not leave another shell active, or the caller's next lookup would read the
    // wrong language.
    EXPECT_EQ(GLS_GetActiveShell(), DocLanguages().FindByCode(kLangGerman)->ShellIndex);
    EXPECT_TRUE(EmbeddedGUITexts("PRODUCTSGRIDFRAME", "NoSuchKey").empty());
    EXPECT_TRUE(EmbeddedGUITexts("NOSUCHSECTION", "CrtTitle").empty());
}

TEST_F(Languages, SwitchToGUILangNestsAndRestoresAlsoOnException) {
    LoadDocLanguages(folder_.string());
    ActivateDocLang(kLangEnglish);
    SwitchToGUILang(kLangEnglish);
    EXPECT_EQ(GLS_GetActiveShell(), 0);
    SwitchToGUILang(kLangEnglish);  // already the GUI: remembers nothing
    EXPECT_EQ(GLS_GetActiveShell(), 0);
    // Switches and returns pair up. This one undoes the inner switch, which had nothing to
    // remember, so the interface stays active; the next one brings the English document shell
    // back.
    BackToDocLang();
    EXPECT_EQ(GLS_GetActiveShell(), 0);
    BackToDocLang();
    EXPECT_EQ(DocLanguages().GetActive()->Code, kLangEnglish);
    BackToDocLang();  // nothing left to undo
    EXPECT_EQ(DocLanguages().GetActive()->Code, kLangEnglish);

    ActivateDocLang(kLangGerman);
    try {
        // The scope's destructor switches back while the exception unwinds the stack, so the
        // German shell is active again by the time the handler has run.
        TGUILangScope gui(kLangEnglish);
        EXPECT_EQ(GLS_GetActiveShell(), 0);
        throw std::runtime_error("message box failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(DocLanguages().GetActive()->Code, kLangGerman);

    // With the GUI active, the switch and its return change nothing.
    ActivateGUILang(kLangEnglish);
    { TGUILangScope gui(kLangEnglish); }
    EXPECT_EQ(GLS_GetActiveShell(), 0);
}

TEST_F(Languages, AMissingSectionAndValueAreAddedSavedOnceAndTold) {
    std::string damaged = PolishWith("Cash=Płatne gotówką", "");
    // erase without a length cuts from the section's header to the end of the text, so whatever
    // follows PAYMENTS is lost as well.
    const size_t payments = damaged.find("[PAYMENTS]");
    damaged.erase(payments);
    LoadWithUserFile(damaged);

    // One box covers the whole file, however many values had to be added.
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, kMbInformation);
    EXPECT_EQ(boxes_.shown[0].text,
              "File " + User(1).string() +
                  " containing a documents translation schema needed a "
                  "correction of its internal structure and it has been done. "
                  "Such a situation usually results from the application's "
                  "update or editing a translation file via external tools.");
    EXPECT_EQ(UserText("PAYMENTS", "Cash"), "Płatne gotówką");
    const std::string saved = ReadFile(User(1));
    // The added section follows an empty line and begins with the reference's first value, with
    // CRLF line ends throughout.
    EXPECT_NE(saved.find("\r\n\r\n[PAYMENTS]\r\nCash=Płatne gotówką\r\n"), std::string::npos);

    // The next start finds the file complete and says nothing.
    Restart();
    // No bytes are given, so this start reads the file as the first one saved it. Equal bytes
    // afterwards show that a complete file is left unchanged.
    LoadWithUserFile(std::nullopt);
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_EQ(ReadFile(User(1)), saved);
}

TEST_F(Languages, StrictValuesAreRepairedFromTheReference) {
    struct Case {
        const char* name;
        std::string line;
        std::string replacement;
        std::vector<std::pair<std::string, std::string>>
            expected;  // NUMBERS/PAYMENTS/COMMONS key, text
    };
    // Eleven items, each closed by a semicolon, one short of the twelve a year needs.
    const std::string months11 = "Months=a;b;c;d;e;f;g;h;i;j;k;";
    // Each case spoils one line and names the values expected after the repair. Equal separators
    // "," and "," end as "," and an empty one, as in the reference. The two-character ".-" is cut
    // to its first character, ".", and does not become the reference's ",". The months case puts
    // its list on a second line through the "\r\n" in the replacement, and both values return to
    // the reference's.
    const Case cases[] = {
        {"equal separators",
         "ThousandSeparator=",
         "ThousandSeparator=,",
         {{"DecimalSeparator", ","}, {"ThousandSeparator", ""}}},
        {"two-character separator",
         "DecimalSeparator=,",
         "DecimalSeparator=.-",
         {{"DecimalSeparator", "."}, {"ThousandSeparator", ""}}},
        {"eleven months",
         "CurrencySignPos=after",
         "CurrencySignPos=before\r\n" + months11,
         {{"CurrencySignPos", "after"},
          {"Months",
           "styczeń;luty;marzec;kwiecień;maj;czerwiec;lipiec;sierpień;wrzesień;październik;"
           "listopad;grudzień;"}}},
        {"unknown words language",
         "NumbersToWords=PL",
         "NumbersToWords=fr",
         {{"NumbersToWords", "PL"}}},
        {"two VAT ID placeholders",
         "DrawerVatID=NIP: %s",
         "DrawerVatID=NIP: %s %s",
         {{"DrawerVatID", "NIP: %s"}}},
        {"no VAT ID placeholder",
         "DrawerVatID=NIP: %s",
         "DrawerVatID=NIP",
         {{"DrawerVatID", "NIP: %s"}}},
        {"payment words",
         "PaymentDateToWords=PL",
         "PaymentDateToWords=xx",
         {{"PaymentDateToWords", "PL"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run for each case, so that the box count and the loaded languages do not carry
        // over from the case before.
        Restart();
        fs::remove(User(1));
        LoadWithUserFile(PolishWith(c.line, c.replacement));
        ASSERT_EQ(boxes_.shown.size(), 1u);
        EXPECT_EQ(boxes_.shown[0].flags, kMbInformation);
        // The index and value calls below read the active shell, so the user language has to be
        // active for the whole inner loop.
        ActivateDocLang(kLangUser1);
        for (const auto& [key, text] : c.expected) {
            const char* section = key == "DrawerVatID"          ? "COMMONS"
                                  : key == "PaymentDateToWords" ? "PAYMENTS"
                                                                : "NUMBERS";
            // Raw values: "%s" must stay unfilled here.
            const int s = GLS_GetSectionIndex(section);
            EXPECT_EQ(GLS_GetValue(s, GLS_GetValueIndex(s, key)).value_or(""), text) << key;
        }
        ActivateGUILang(kLangEnglish);
    }
}

TEST_F(Languages, ValidValuesInAnyCaseAndTheOtherNumberLanguagesStayUntouched) {
    std::string text = PolishWith("NumbersToWords=PL", "NumbersToWords=Generic");
    // 21 is the length of "PaymentDateToWords=PL". The value is replaced by a lower-case "de",
    // while the line above uses the mixed-case "Generic".
    text.replace(text.find("PaymentDateToWords=PL"), 21, "PaymentDateToWords=de");
    LoadWithUserFile(text);
    EXPECT_TRUE(boxes_.shown.empty());
    // Nothing had to be corrected, so the file keeps its bytes, including the letter case of both
    // values.
    EXPECT_EQ(ReadFile(User(1)), text);
}

TEST_F(Languages, AnUnloadableFileIsRestoredOnlyWhenTheUserAgrees) {
    // HEAD includes itself, so the sections can never be resolved and the load fails as a whole,
    // unlike a file with single bad values, which is repaired.
    const std::string cycle = "\xEF\xBB\xBF[HEAD]\r\n$include=HEAD;\r\n";
    for (const int answer : {kIdNo, kIdYes}) {
        Restart();
        boxes_.answer = answer;
        LoadWithUserFile(cycle);
        ASSERT_EQ(boxes_.shown.size(), 1u);
        EXPECT_EQ(boxes_.shown[0].flags, kMbYesNoQuestion);
        // rfind with position 0 can match at the start alone, so this tests how the message
        // begins.
        EXPECT_EQ(boxes_.shown[0].text.rfind("File " + User(1).string() + ", which should", 0), 0u);
        // Whatever the answer, the reference texts are used in memory. The answer decides just
        // whether the file on disk is overwritten with them.
        EXPECT_EQ(UserText("VAT", "Header"), "FAKTURA VAT nr %s");
        EXPECT_EQ(DocLanguages().getPointer(DocLanguages().Count() - 1)->Name, u"Polish");
        EXPECT_EQ(ReadFile(User(1)), answer == kIdYes ? PolishReference() : cycle);
    }
}

TEST_F(Languages, UnreadableAndUnwritableFilesFallBackToTheReference) {
    fs::create_directories(User(1));  // a folder where the file should be
    LoadWithUserFile(std::nullopt);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, kMbWarning);
    // What the path is comes first: a folder is never opened as a file.
    EXPECT_EQ(boxes_.shown[0].text,
              User(1).string() +
                  " is not a regular file but a folder. The program reads only regular files and "
                  "did not open it.\n\nCannot read documents translation file (" +
                  User(1).string() +
                  "), because it is inaccessible. Default translation will be loaded into "
                  "memory.");
    EXPECT_EQ(UserText("COMMONS", "Drawer"), "SPRZEDAWCA");
    // The folder is left in place and not replaced by a reference file.
    EXPECT_TRUE(fs::is_directory(User(1)));

    boxes_.shown.clear();
    // The parent folder does not exist, so the file can neither be read nor be created from the
    // reference.
    const fs::path nowhere = folder_ / "missing folder" / "user2.dlng";
    LoadDocLang(32, nowhere.string());
    ActivateGUILang(kLangEnglish);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].flags, kMbWarning);
    EXPECT_NE(boxes_.shown[0].text.find("File " + nowhere.string() + ", which should contain"),
              std::string::npos);
    // The record keeps the requested path although nothing could be written there.
    EXPECT_EQ(DocLanguages().getPointer(DocLanguages().Count() - 1)->FileName, nowhere.string());
}

// Every write of a file fails with `error`, as on a full disk.
class TFailingWrites : public files::TFileCalls {
  public:
    explicit TFailingWrites(int error) : FError(error) {}
    // Fails as the system call does, with -1 and the reason in errno. The other file calls are
    // inherited, so a failure comes at the writing of the bytes.
    ssize_t Write(int, const void*, size_t) override {
        errno = FError;
        return -1;
    }

  private:
    int FError;
};

TEST_F(Languages, AFullDiskIsToldOnceForAllUserFilesAndOtherFailuresPerFile) {
    struct Case {
        int error;
        size_t boxes;
    };
    // The folder is empty, so a start tries to write three reference copies. A full disk (ENOSPC)
    // or a used-up quota (EDQUOT) would fail for all of them alike and is told once; an
    // input/output error (EIO) is told for each file, giving three boxes.
    for (const Case c : {Case{ENOSPC, 1}, Case{EDQUOT, 1}, Case{EIO, 3}}) {
        SCOPED_TRACE(c.error);
        Restart();
        TFailingWrites failing(c.error);
        LoadDocLanguages(folder_.string(), failing);
        ActivateGUILang(kLangEnglish);
        ASSERT_EQ(boxes_.shown.size(), c.boxes);
        for (size_t i = 0; i < c.boxes; ++i) {
            EXPECT_EQ(boxes_.shown[i].flags, kMbWarning);
            if (c.boxes == 1) {
                EXPECT_EQ(boxes_.shown[i].text,
                          "The disk of the data folder " + folder_.string() +
                              " is full: the documents translation files could not be written "
                              "there. Free some space on the disk; until then, the data and "
                              "settings cannot be saved either.");
            } else {
                // Boxes come in the order of the files: box 0 names user1.dlng, box 2 names
                // user3.dlng.
                EXPECT_NE(
                    boxes_.shown[i].text.find("File " + User(static_cast<int>(i) + 1).string() +
                                              ", which should contain"),
                    std::string::npos);
            }
        }
        // Nothing half-written is left, and the texts are the reference's.
        EXPECT_TRUE(fs::is_empty(folder_));
        // The second user language stands for the three: its file was not written, yet its shell
        // holds the Polish texts.
        ActivateDocLang(kLangUser1 + 1);
        EXPECT_EQ(GLS_LngStr("COMMONS", "Drawer"), "SPRZEDAWCA");
        ActivateGUILang(kLangEnglish);
    }
}

TEST_F(Languages, MessagesAreShownInTheGuiLanguage) {
    // Index 0 is Polish; loading it replaces the English texts that Restart put into the interface
    // shell.
    ASSERT_TRUE(GUILanguages().getPointer(0)->Load());
    LoadWithUserFile(PolishWith("DrawerVatID=NIP: %s", "DrawerVatID=NIP"));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    // The box is raised while the user file loads, before the helper's closing call activates the
    // English interface, so its text is Polish.
    EXPECT_EQ(
        boxes_.shown[0].text.rfind("Plik " + User(1).string() + " zawierający tłumaczenie", 0), 0u);
}

}  // namespace
