#pragma once

// E-mail message templates: a name, a subject and a body in the message tag
// markup, one of them possibly marked as the default. The settings object
// owns one list and keeps it in section EMAIL of the settings file.

#include <string>

#include "framework/core/common_container.h"

class TIniFile;

class TMessageTemplate {
  public:
    TMessageTemplate() = default;
    TMessageTemplate(const TMessageTemplate& other) = default;
    TMessageTemplate& operator=(const TMessageTemplate& other) = default;
    virtual ~TMessageTemplate() = default;

    // Takes name, subject, body and the default mark of the other template.
    void Copy(const TMessageTemplate& other) { *this = other; }

    std::string Description;  // the name, UTF-8
    std::string Content;      // the body, lines joined by CR LF
    std::string Title;        // the subject; may be empty
    bool IsDefault = false;
};

// An owning list of templates in the order they were added.
class TMessageTemplates : public CommonContainer<TMessageTemplate> {
  public:
    using CommonContainer<TMessageTemplate>::Add;

    // The template at the index, null outside the list.
    virtual TMessageTemplate* getPointer(int index) const;
    // The first template marked as the default; null when none is.
    virtual TMessageTemplate* GetDefault() const;
    // Marks `item` as the default and clears the mark of every other one;
    // null clears them all.
    virtual void SetDefault(const TMessageTemplate* item);
    // Empties this list (destroying its templates), then appends a copy of
    // each of the other's templates, marks included. Copying a list onto
    // itself changes nothing.
    virtual void Copy(const TMessageTemplates& other);
    // Appends a template with these texts, unmarked, and returns it.
    TMessageTemplate* Add(const std::string& description, const std::string& title,
                          const std::string& content);
};

// Appends the two built-in templates, unmarked: "Podstawowy" and
// "Prezentacja możliwości" (a body that shows every tag of the markup), or
// with the English interface (`guiLanguage` 1) "Basic" and "Formatting
// showcase" in English.
void AddBuiltInMessageTemplates(TMessageTemplates& templates, int guiLanguage = 0);

// Reads the list from section EMAIL when the file has that section (emptying
// the list first), else leaves it as it is. Templates are read for n = 1, 2,
// ... up to the first n whose TemplateTitle<n>, TemplateDescription<n> or
// TemplateContent<n> is missing or whose trimmed name is empty; the texts are
// unescaped, cut to 2047 characters (name, subject) or 102400 (body) and
// trimmed. Then "DefaultTemplate" (read with `defaultIndex` as
// its default, and stored back there) marks the template at that index when
// the index lies in the list.
void LoadMessageTemplates(const TIniFile& file, TMessageTemplates& templates, int& defaultIndex);
// Writes each template escaped under its number (from 1), empty values under
// the number after the last (which ends the list for the reader), and
// "DefaultTemplate" = the index of the marked template or -1.
void SaveMessageTemplates(TIniFile& file, const TMessageTemplates& templates);
