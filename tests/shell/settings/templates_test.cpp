/*
 * Checks the two template lists kept in the settings: the prefixes and suffixes of document
 * numbers, and the e-mail messages. The number templates are looked up by kind and compared as
 * text to tell which kinds share a series. The message templates also go through a TIniFile:
 * SaveMessageTemplates writes numbered keys, SaveToBytes and LoadFromBytes turn the file into
 * bytes and back, and LoadMessageTemplates fills a list and reports the default's index. Keys
 * count from 1 while list positions and the stored default count from 0. Both lists copy by making
 * elements of their own, so pointers into one list say nothing about its copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/settings/ini_file.h"
#include "shell/settings/message_templates.h"
#include "shell/settings/my_settings.h"
#include "shell/settings/serial_no_templates.h"

namespace {

TEST(SerialNoTemplatesTest, FindByTypeGivesTheFirstOfAKindAndCopyReplacesTheList) {
    TSerialNoTemplates templates;
    // Two templates of kind 1, so that FindByType has a choice: "A/" was added first and wins over
    // "B/". Kind 7 has none and gives null.
    templates.Add(1, "A/", "/x", 0);
    templates.Add(1, "B/", "/y", 4);
    templates.Add(3, "C/", "", 2);
    EXPECT_EQ(templates.FindByType(1)->Prefix, "A/");
    EXPECT_EQ(templates.FindByType(7), nullptr);
    EXPECT_EQ(templates.getPointer(0)->Prefix, "A/");
    EXPECT_EQ(templates.getPointer(templates.Count() - 1)->Prefix, "C/");
    // With three templates the valid positions are 0 to 2; the position equal to Count() gives
    // null instead of an element.
    EXPECT_EQ(templates.getPointer(3), nullptr);

    TSerialNoTemplates copy;
    // An element of a kind the source lacks: if Copy appended, the count would be 4 and kind 9
    // would still be found.
    copy.Add(9, "old", "", 0);
    copy.Copy(templates);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_NE(copy.getPointer(1), templates.getPointer(1));
    EXPECT_EQ(copy.getPointer(1)->Suffix, "/y");
    EXPECT_EQ(copy.getPointer(1)->Width, 4);
    EXPECT_EQ(copy.FindByType(9), nullptr);

    // Copying from an empty list empties the target too, so even position 0 gives null afterwards.
    copy.Copy(TSerialNoTemplates());
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(copy.getPointer(0), nullptr);
}

// Kinds whose numbers read alike number in one series; the defaults give
// the VAT and the VAT MP invoice both "FV/".
TEST(SerialNoTemplatesTest, KindsWithTemplatesThatReadAlikeShareASeries) {
    const TMySettings defaults;
    EXPECT_EQ(defaults.SerialNoTemplates->KindsSharingSeries(1), (std::vector<int>{1, 2}));
    EXPECT_EQ(defaults.SerialNoTemplates->KindsSharingSeries(2), (std::vector<int>{1, 2}));
    EXPECT_EQ(defaults.SerialNoTemplates->KindsSharingSeries(3), (std::vector<int>{3}));

    TSerialNoTemplates templates;
    templates.Add(1, "FV/", "/#RRRR#", 0);
    templates.Add(2, "FV/", "/#RRRR#", 4);  // the width alone makes no other series
    templates.Add(6, "FV/", "/#RR#", 0);    // another suffix
    templates.Add(7, "fv/", "/#RRRR#", 0);  // letter case counts
    templates.Add(3, "", "", 0);
    templates.Add(5, "", "", 0);
    templates.Add(5, "FV/", "/#RRRR#", 0);  // not the kind's first template
    // Kinds 3 and 5 share a series because empty texts are equal like any others. Kind 5 is judged
    // by its first template, so its later "FV/" one does not bring it into the series of 1 and 2.
    // Kind 9 has no template and still gets a series holding itself.
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {1, {1, 2}}, {2, {1, 2}}, {6, {6}}, {7, {7}}, {3, {3, 5}}, {5, {3, 5}}, {9, {9}},
    };
    for (const auto& [kind, series] : cases)
        EXPECT_EQ(templates.KindsSharingSeries(kind), series) << "kind " << kind;
}

TEST(MessageTemplatesTest, TheDefaultMarkMovesAndTravelsWithCopies) {
    TMessageTemplates templates;
    TMessageTemplate* first = templates.Add("Pierwszy", "Temat", "Treść");
    TMessageTemplate* second = templates.Add("Drugi", "", "");
    // Adding marks nothing: a list has no default until SetDefault is called.
    EXPECT_EQ(templates.GetDefault(), nullptr);
    templates.SetDefault(second);
    EXPECT_EQ(templates.GetDefault(), second);
    templates.SetDefault(first);
    // The mark is a flag on the template itself, so SetDefault has to clear the old one as it sets
    // the new.
    EXPECT_FALSE(second->IsDefault);
    EXPECT_EQ(templates.IndexOf(templates.GetDefault()), 0);

    TMessageTemplates copy;
    copy.Copy(templates);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_NE(copy.getPointer(0), first);
    // The copy's default is a different object from the source's, so the two can be compared by
    // position but not by pointer.
    EXPECT_EQ(copy.IndexOf(copy.GetDefault()), 0);
    EXPECT_EQ(copy.getPointer(0)->Title, "Temat");
    // Null removes the mark. Doing this after the copy shows that the copy holds its own mark,
    // still at position 0.
    templates.SetDefault(nullptr);
    EXPECT_EQ(templates.GetDefault(), nullptr);
    EXPECT_EQ(copy.IndexOf(copy.GetDefault()), 0);
}

TEST(MessageTemplatesTest, TheBuiltInTemplatesHaveRealLineBreaksAndExampleAddresses) {
    // Polish (0, also the default) and English (1) interfaces.
    struct Case {
        int language;
        const char* basicName;
        const char* basicTitle;
        const char* basicContent;
        const char* showcaseName;
    };
    const Case cases[] = {
        {0, "Podstawowy", "Faktura VAT",
         "Szanowni Państwo,\r\n\r\nW załączniku znajduje się wystawiona dla Państwa "
         "faktura, zapisana w formacie PDF.\r\n\r\nPozdrawiam",
         "Prezentacja możliwości"},
        {1, "Basic", "VAT invoice",
         "Dear Sir or Madam,\r\n\r\nPlease find attached the invoice issued to you, saved as "
         "a PDF file.\r\n\r\nKind regards",
         "Formatting showcase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        TMessageTemplates templates;
        AddBuiltInMessageTemplates(templates, c.language);
        ASSERT_EQ(templates.Count(), 2);
        const TMessageTemplate* basic = templates.getPointer(0);
        EXPECT_EQ(basic->Description, c.basicName);
        EXPECT_EQ(basic->Title, c.basicTitle);
        EXPECT_EQ(basic->Content, c.basicContent);
        const TMessageTemplate* showcase = templates.getPointer(1);
        EXPECT_EQ(showcase->Description, c.showcaseName);
        EXPECT_EQ(showcase->Title, "");
        for (const char* tag :
             {"[B]", "[I]", "[U]", "[SIZE=\"20\"]", "[FONT=\"Courier New\"]", "[COLOR=\"#FF0000\"]",
              "[CENTER]", "[RIGHT]", "[OLIST]", "[ULIST]", "[IMAGE]https://www.example.com/",
              "[EMAIL=", "[URL=https://www.example.com]"})
            EXPECT_NE(showcase->Content.find(tag), std::string::npos) << tag;
        // Walks through every line feed and wants a carriage return just before it; the test of at
        // > 0 keeps at - 1 from wrapping round when the text starts with a line feed.
        for (size_t at = showcase->Content.find('\n'); at != std::string::npos;
             at = showcase->Content.find('\n', at + 1))
            EXPECT_TRUE(at > 0 && showcase->Content[at - 1] == '\r') << at;
        // The built-in templates come unmarked, so choosing a default is left to the caller.
        EXPECT_FALSE(basic->IsDefault || showcase->IsDefault);
        if (c.language == 1) {
            // Nothing Polish is left in the English ones: no Polish letter.
            for (const TMessageTemplate* item : {basic, showcase}) {
                for (const char* letter : {"ą", "ć", "ę", "ł", "ń", "ó", "ś", "ź", "ż", "Ł", "Ż"})
                    EXPECT_EQ(item->Content.find(letter), std::string::npos) << letter;
            }
        }
    }
}

TEST(MessageTemplatesTest, TheStoredListEndsAtTheFirstEmptyOrIncompleteTemplate) {
    TIniFile file;
    // In the first content the pair \xFB\xFA stands for a line break, \xF9 for a quotation mark,
    // and the \xF7 at each end is dropped. The literal is split before "cytat" because a hex
    // escape would take the c as one more digit. Entry 2 counts though its title and content are
    // empty; entry 3 has a lone \xF7 as its name, which reads as empty and ends the list, so entry
    // 4 is not reached.
    file.LoadFromBytes(
        "[EMAIL]\n"
        "TemplateDescription1=Jeden\n"
        "TemplateTitle1=T1\n"
        "TemplateContent1=\xF7Linia\xFB\xFA\xF9"
        "cytat\xF9\xF7\n"
        "TemplateDescription2=Dwa\n"
        "TemplateTitle2=\n"
        "TemplateContent2=\n"
        "TemplateDescription3=\xF7\n"
        "TemplateTitle3=\n"
        "TemplateContent3=\n"
        "TemplateDescription4=Cztery\n"
        "TemplateTitle4=\n"
        "TemplateContent4=\n"
        "DefaultTemplate=1\n");
    TMessageTemplates templates;
    // Gives the load something to replace: appending would make four templates, and a load that
    // did nothing would leave the built-in text at position 0.
    AddBuiltInMessageTemplates(templates);
    int defaultIndex = 0;
    LoadMessageTemplates(file, templates, defaultIndex);
    ASSERT_EQ(templates.Count(), 2);
    EXPECT_EQ(templates.getPointer(0)->Content, "Linia\r\n\"cytat\"");
    // The stored 1 is a position from 0, so it means the second template, the one under the keys
    // ending in 2.
    EXPECT_EQ(defaultIndex, 1);
    EXPECT_EQ(templates.GetDefault(), templates.getPointer(1));

    TIniFile outOfRange;
    outOfRange.LoadFromBytes("[EMAIL]\nDefaultTemplate=-1\n");
    TMessageTemplates empty;
    // defaultIndex still holds 1 from the load above, so the -1 shows that it is written even when
    // no template is read.
    LoadMessageTemplates(outOfRange, empty, defaultIndex);
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(defaultIndex, -1);
}

TEST(MessageTemplatesTest, SavingAShorterListEndsItForTheNextLoad) {
    TIniFile file;
    TMessageTemplates five;
    for (int i = 1; i <= 5; ++i)
        five.Add("Szablon " + std::to_string(i), "", "");
    SaveMessageTemplates(file, five);

    TMessageTemplates three;
    for (int i = 1; i <= 3; ++i)
        three.Add("Nowy " + std::to_string(i), " temat ", "a \"b\"\r\n c");
    three.SetDefault(three.getPointer(2));
    // Saved into the same file object, over the keys of the five templates from before.
    SaveMessageTemplates(file, three);
    // The "?" would come back if the key were missing, so the empty text proves that the key was
    // written empty. That is the end mark at which the next load stops, before anything under
    // number 5.
    EXPECT_EQ(file.ReadRaw("EMAIL", "TemplateDescription4", "?"), "");
    EXPECT_EQ(file.ReadInteger("EMAIL", "DefaultTemplate", 0), 2);

    TIniFile reread;
    reread.LoadFromBytes(file.SaveToBytes());
    TMessageTemplates loaded;
    int defaultIndex = 0;
    LoadMessageTemplates(reread, loaded, defaultIndex);
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.getPointer(2)->Description, "Nowy 3");
    // Spaces round a title are lost on the way through the file, while the space after the line
    // break inside the content is kept.
    EXPECT_EQ(loaded.getPointer(2)->Title, "temat");
    EXPECT_EQ(loaded.getPointer(2)->Content, "a \"b\"\r\n c");
    EXPECT_EQ(loaded.GetDefault(), loaded.getPointer(2));
}

TEST(MessageTemplatesTest, ReadingCutsLongTextsAtWholeCharacters) {
    // Two-byte letters at the limits: a cut by bytes would split them.
    const std::string longName = std::string(2046, 'a') + "żółw";
    // The limits are 2047 characters for a name or title and 102400 for a content. Here the
    // 102400th character is the two-byte "ą", so the kept text takes 102401 bytes and the "ę"
    // after it goes.
    const std::string longBody = std::string(102399, 'b') + "ąę";
    TMessageTemplates stored;
    stored.Add(longName, "t" + longName, longBody);
    stored.Add("Krótki", std::string(2047, 'c'), std::string(102400, 'd'));
    TIniFile file;
    SaveMessageTemplates(file, stored);

    TIniFile reread;
    reread.LoadFromBytes(file.SaveToBytes());
    TMessageTemplates loaded;
    int defaultIndex = 0;
    LoadMessageTemplates(reread, loaded, defaultIndex);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.getPointer(0)->Description, std::string(2046, 'a') + "ż");
    // The leading "t" moves everything by one: "t" and 2046 letters already make 2047, so the "ż"
    // that the name keeps is cut here.
    EXPECT_EQ(loaded.getPointer(0)->Title, "t" + std::string(2046, 'a'));
    EXPECT_EQ(loaded.getPointer(0)->Content, std::string(102399, 'b') + "ą");
    // Texts exactly at the limits stay whole.
    EXPECT_EQ(loaded.getPointer(1)->Title, std::string(2047, 'c'));
    EXPECT_EQ(loaded.getPointer(1)->Content, std::string(102400, 'd'));
}

TEST(MessageTemplatesTest, APolishTemplateSurvivesTheSettingsFile) {
    // Holds what a line-based file could spoil: indented lines, a tab, blank lines, quotation
    // marks and letters outside ASCII.
    const std::string body =
        "  Szanowni Państwo,\r\n\r\n   \"Zażółć gęślą jaźń\" – w załączniku faktura.\r\n"
        "\tWcięcie\r\n\r\nPozdrawiam, \"ŻÓŁW\" sp. z o.o.";
    TMessageTemplates stored;
    stored.Add("Grzecznościowy \"ąę\"", " Faktura nr 1/2026 – ważne ", "\r\n" + body + "  \r\n");
    stored.SetDefault(stored.getPointer(0));
    TIniFile file;
    SaveMessageTemplates(file, stored);
    const std::string bytes = file.SaveToBytes();
    // One line per value: nothing of the body is left as a raw line break.
    EXPECT_EQ(bytes.find("Wcięcie\r\n"), std::string::npos);

    TIniFile reread;
    reread.LoadFromBytes(bytes);
    TMessageTemplates loaded;
    // Starts at -1 so that the 0 expected below must come from the load.
    int defaultIndex = -1;
    LoadMessageTemplates(reread, loaded, defaultIndex);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.getPointer(0)->Description, "Grzecznościowy \"ąę\"");
    EXPECT_EQ(loaded.getPointer(0)->Title, "Faktura nr 1/2026 – ważne");
    // Blanks and line breaks at both ends of the content are trimmed, including the two spaces
    // that body starts with, hence substr(2). The indents of the inner lines stay.
    EXPECT_EQ(loaded.getPointer(0)->Content, body.substr(2));
    EXPECT_EQ(defaultIndex, 0);
    EXPECT_TRUE(loaded.getPointer(0)->IsDefault);
}

}  // namespace
