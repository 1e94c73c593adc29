#pragma once

// The save dialog of the PDF jobs: Qt's own file dialog (the same on every
// desktop), filters of PDF files and of all files in the interface language, default
// suffix "pdf", hidden files shown, starting in the folder of the previous
// choice its caller keeps. Choosing a file that exists asks, in the program's language,
// whether to replace it; No keeps the dialog open for another name. File
// names stay UTF-8 end to end. GUI thread only.

#include <QString>

#include <optional>
#include <string>

// The name the dialog proposes: `fileName` when it is not blank, else the
// title with every "/", ":" and "\" turned into "_"; ".pdf" is added unless
// the name already ends so. Empty when both are blank.
QString ProposedPdfFileName(const std::string& fileName, const QString& title);

// Runs the dialog with the proposed name; the chosen path in UTF-8, or
// std::nullopt when the user cancelled. A name without a folder starts in
// `previousFolder` when it is given and not empty; a choice puts its folder
// there.
std::optional<std::string> AskPdfFileName(const std::string& fileName, const QString& title,
                                          QString* previousFolder = nullptr);
