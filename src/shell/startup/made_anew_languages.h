#pragma once

// A user's document language whose file went missing between two runs is
// made anew from the Polish texts when the languages load (language_registry.h:
// TLanguageRecord::MadeAnew). What used it then prints in Polish: the
// start-up says so, naming what uses it, and changes nothing the user saved.

#include <string>
#include <vector>

class TMySettings;
namespace Dbstorage {
class TDBStorage;
}  // namespace Dbstorage

// What uses the document language `code`: whether the settings make it the
// default of new documents, and the numbers of the stored documents set to
// it, in store order.
struct TDocLanguageUsers {
    bool Settings = false;
    std::vector<std::string> Documents;
};
TDocLanguageUsers DocLanguageUsers(const TMySettings& settings,
                                   const Dbstorage::TDBStorage& storage, int code);

// The message about the language file `path` made anew while `users` use it,
// in the interface language; empty when nothing uses it.
std::u16string MadeAnewLanguageText(const std::string& path, const TDocLanguageUsers& users);

// Shows MadeAnewLanguageText, as a warning, for each document language made
// anew at this start that the settings or a stored document use. Call once
// the data are loaded.
void TellMadeAnewDocLanguages(const TMySettings& settings, const Dbstorage::TDBStorage& storage);
