#pragma once

// The file-type filters of the program's file dialogs in the interface
// language: each is the language's name of the kind (section FILEFILTERS)
// with its patterns, "PDF files (*.pdf)". GUI thread only; never throws.

#include <QString>
#include <QStringList>
#include <vector>

// The kinds the dialogs offer.
enum class TFileKind {
    Pdf,
    Csv,
    Html,
    Xls,
    Xml,
    Backup,
    Certificate,
    ServerCertificate,
    Picture,
    All
};

// The filter of one kind; a language without the kind's name gives the
// patterns alone, "(*.pdf)".
QString FileFilter(TFileKind kind);
// The filters of the kinds, in order, for QFileDialog::setNameFilters.
QStringList FileFilters(const std::vector<TFileKind>& kinds);
// The same joined by ";;", for the filter arguments of QFileDialog's static
// functions.
QString JoinedFileFilters(const std::vector<TFileKind>& kinds);
