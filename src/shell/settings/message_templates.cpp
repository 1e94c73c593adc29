/*
 * Keeps the list of e-mail templates in memory and moves it to and from the settings file. Loading
 * walks numbered keys until a gap or an empty name, passes the texts through ReadTemplateText and
 * appends them; saving writes the same keys and closes the list with an empty entry, so the two
 * must keep one key scheme. The default is a flag on the template in memory but an index in the
 * file. The built-in templates come from a function that only appends, so its caller decides
 * whether to empty the list first.
 */
#include "shell/settings/message_templates.h"

#include <initializer_list>

#include "framework/core/ascii_text.h"
#include "shell/settings/ini_file.h"

namespace {

// The mail settings in my_settings.cpp use this same section, so template keys must not clash with
// names such as Login or Port there.
constexpr const char* kEmailSection = "EMAIL";
// The longest name or subject, and the longest body, that a load takes, in
// characters.
constexpr size_t kMaxLineCharacters = 2047;
constexpr size_t kMaxContentCharacters = 102400;

// The first `limit` characters of well-formed UTF-8 text; never half a
// letter.
std::string FirstCharacters(const std::string& text, size_t limit) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so only the first byte of a character moves
    // this count. With "aąb" and a limit of 2, the bytes are 61, C4 85, 62 and the cut falls
    // before 62.
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // Tested at the first byte of the next character, so the bytes of the last one kept stay
        // together.
        if (characters == limit)
            return text.substr(0, i);
        ++characters;
    }
    return text;
}

// The cut comes before the trim, so blanks left at the cut end go too. A name made only of blanks
// comes back empty, which ends the list in LoadMessageTemplates.
std::string ReadTemplateText(const TIniFile& file, const std::string& key, size_t limit) {
    return TrimAsciiBlanks(FirstCharacters(file.ReadEscapedString(kEmailSection, key, ""), limit));
}

// Puts CR LF between the lines and none after the last; an empty string among them gives a blank
// line.
std::string JoinLines(std::initializer_list<const char*> lines) {
    std::string text;
    bool first = true;
    for (const char* line : lines) {
        // A flag rather than a test for empty text: an empty first line must still be followed by
        // its line end.
        if (!first)
            text += "\r\n";
        first = false;
        text += line;
    }
    return text;
}

}  // namespace

TMessageTemplate* TMessageTemplates::getPointer(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return Items[static_cast<size_t>(index)];
}

TMessageTemplate* TMessageTemplates::GetDefault() const {
    for (TMessageTemplate* item : Items) {
        if (item != nullptr && item->IsDefault)
            return item;
    }
    return nullptr;
}

// Compares addresses, not texts, so two templates with equal texts stay distinct and an item from
// another list clears the marks.
void TMessageTemplates::SetDefault(const TMessageTemplate* item) {
    for (TMessageTemplate* each : Items) {
        if (each != nullptr)
            each->IsDefault = each == item;
    }
}

void TMessageTemplates::Copy(const TMessageTemplates& other) {
    // Must come before Clear, which would destroy the very templates that are to be copied.
    if (&other == this)
        return;
    Clear();
    for (const TMessageTemplate* item : other.Items) {
        if (item != nullptr)
            Add(new TMessageTemplate(*item));
    }
}

TMessageTemplate* TMessageTemplates::Add(const std::string& description, const std::string& title,
                                         const std::string& content) {
    auto* item = new TMessageTemplate;
    item->Description = description;
    item->Title = title;
    item->Content = content;
    // Hands the template over to the list; the pointer returned below is for use only and must not
    // be deleted by the caller.
    Add(item);
    return item;
}

void AddBuiltInMessageTemplates(TMessageTemplates& templates, int guiLanguage) {
    // A new user's templates speak the interface's language; once saved
    // they are the user's own and stay as written.
    if (guiLanguage == 1) {
        templates.Add("Basic", "VAT invoice",
                      JoinLines({"Dear Sir or Madam,", "",
                                 "Please find attached the invoice issued to you, saved as a PDF "
                                 "file.",
                                 "", "Kind regards"}));
        templates.Add(
            "Formatting showcase", "",
            JoinLines({
                "[LEFT]The message text can be formatted freely.[/LEFT]",
                "",
                "[LEFT]Its font can be made [B]bold[/B], [I]italic[/I], [U]underlined[/U], "
                "[SIZE=\"20\"]larger or smaller[/SIZE], set in [FONT=\"Courier New\"]another "
                "face[/FONT] or in [COLOR=\"#FF0000\"]colour[/COLOR].[/LEFT]",
                "",
                "[LEFT]A paragraph can be aligned to the left...[/LEFT]",
                "[CENTER]...centred...[/CENTER]",
                "[RIGHT]...or aligned to the right.[/RIGHT]",
                "",
                "[LEFT]Lists can be used:[/LEFT]",
                "",
                "[OLIST]",
                "[LI]numbered,[/LI]",
                "[LI]...[/LI]",
                "[/OLIST]",
                "",
                "[ULIST]",
                "[LI]bulleted,[/LI]",
                "[LI]...[/LI]",
                "[/ULIST]",
                "",
                "[LEFT]A picture can be added to the message...",
                "[IMAGE]https://www.example.com/logo.png[/IMAGE][/LEFT]",
                "",
                "[LEFT]...as well as an e-mail link "
                "[EMAIL=office@example.com]office@example.com[/EMAIL] or a link to a web page "
                "[URL=https://www.example.com]www.example.com[/URL].[/LEFT]",
            }));
        return;
    }
    templates.Add("Podstawowy", "Faktura VAT",
                  JoinLines({"Szanowni Państwo,", "",
                             "W załączniku znajduje się wystawiona dla Państwa faktura, zapisana "
                             "w formacie PDF.",
                             "", "Pozdrawiam"}));
    templates.Add(
        "Prezentacja możliwości", "",
        JoinLines({
            "[LEFT]Treść wiadomości można dowolnie formatować.[/LEFT]",
            "",
            "[LEFT]Czcionkę tekstu można [B]pogrubić[/B], [I]pochylić[/I], [U]podkreślić[/U], "
            "[SIZE=\"20\"]zmienić jej rozmiar[/SIZE], [FONT=\"Courier New\"]krój[/FONT] oraz "
            "[COLOR=\"#FF0000\"]kolor[/COLOR].[/LEFT]",
            "",
            "[LEFT]Tekst akapitu może zostać wyrównany do lewej...[/LEFT]",
            "[CENTER]...wyśrodkowany...[/CENTER]",
            "[RIGHT]...lub wyrównany do prawej.[/RIGHT]",
            "",
            "[LEFT]Można stosować listy:[/LEFT]",
            "",
            "[OLIST]",
            "[LI]numerowane,[/LI]",
            "[LI]...[/LI]",
            "[/OLIST]",
            "",
            "[ULIST]",
            "[LI]wypunktowane,[/LI]",
            "[LI]...[/LI]",
            "[/ULIST]",
            "",
            "[LEFT]Do wiadomości można dołączyć obrazek...",
            "[IMAGE]https://www.example.com/logo.png[/IMAGE][/LEFT]",
            "",
            "[LEFT]...a także dodać łącze email "
            "[EMAIL=biuro@example.com]biuro@example.com[/EMAIL] lub do strony internetowej "
            "[URL=https://www.example.com]www.example.com[/URL].[/LEFT]",
        }));
}

void LoadMessageTemplates(const TIniFile& file, TMessageTemplates& templates, int& defaultIndex) {
    // A section without a complete first template leaves the list empty, while a missing section
    // leaves the caller's templates in place. This is how the built-in ones survive a first run.
    if (file.SectionExists(kEmailSection)) {
        templates.Clear();
        for (int n = 1;; ++n) {
            const std::string number = std::to_string(n);
            const std::string titleKey = "TemplateTitle" + number;
            const std::string nameKey = "TemplateDescription" + number;
            const std::string contentKey = "TemplateContent" + number;
            if (!file.ValueExists(kEmailSection, titleKey) ||
                !file.ValueExists(kEmailSection, nameKey) ||
                !file.ValueExists(kEmailSection, contentKey))
                break;
            // The name alone decides whether the list goes on, so it is read first; subject and
            // body may be empty.
            const std::string name = ReadTemplateText(file, nameKey, kMaxLineCharacters);
            if (name.empty())
                break;
            templates.Add(name, ReadTemplateText(file, titleKey, kMaxLineCharacters),
                          ReadTemplateText(file, contentKey, kMaxContentCharacters));
        }
    }
    // Without the key the caller's value stands. An index outside the list, such as -1, goes back
    // to the caller as read and leaves the marks untouched.
    defaultIndex = file.ReadInteger(kEmailSection, "DefaultTemplate", defaultIndex);
    if (defaultIndex >= 0 && defaultIndex < templates.Count())
        templates.SetDefault(templates.getPointer(defaultIndex));
}

void SaveMessageTemplates(TIniFile& file, const TMessageTemplates& templates) {
    const int count = templates.Count();
    // Runs one step past the last template. With two templates it writes numbers 1 and 2, then
    // empties number 3, so a third one left in the file from a longer list is not read again.
    // Higher numbers may stay there, as the reader stops before them.
    for (int i = 0; i <= count; ++i) {
        const TMessageTemplate* item = i < count ? templates.getPointer(i) : nullptr;
        const std::string number = std::to_string(i + 1);
        file.WriteEscapedString(kEmailSection, "TemplateDescription" + number,
                                item != nullptr ? item->Description : "");
        file.WriteEscapedString(kEmailSection, "TemplateTitle" + number,
                                item != nullptr ? item->Title : "");
        file.WriteEscapedString(kEmailSection, "TemplateContent" + number,
                                item != nullptr ? item->Content : "");
    }
    // The index counts from 0 while the keys count from 1: a default of 0 means TemplateTitle1.
    file.WriteInteger(kEmailSection, "DefaultTemplate", templates.IndexOf(templates.GetDefault()));
}
