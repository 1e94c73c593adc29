#include "layout/picture_faults.h"

#include <QFile>
#include <QString>
#include <set>
#include <string>

#include "platform/files/file_bounds.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/translation/file_reasons.h"
#include "platform/translation/lookup.h"
#include "shell/services/error_reasons.h"

namespace {

constexpr const char* kErrorsSection = "ERRORS";

std::u16string WholeNumber(long long value) {
    return QString::number(value).toStdU16String();
}

void CollectSources(const pagemarkup::TMarkupNode& node, std::set<QString>& seen,
                    std::vector<QString>& sources) {
    if (const pagemarkup::TAttrValue* src = node.Find(pagemarkup::TAttr::Src)) {
        const QString path = QString::fromUtf8(src->text.c_str());
        if (!path.isEmpty() && seen.insert(path).second)
            sources.push_back(path);
    }
    for (const auto& child : node.children)
        CollectSources(*child, seen, sources);
}

}  // namespace

std::u16string PictureFaultText(const QString& path, const imaging::TPictureFault& fault) {
    const std::u16string name = path.toStdU16String();
    switch (fault.Kind) {
        case imaging::TPictureFault::TKind::None:
            return {};
        case imaging::TPictureFault::TKind::Missing:
            return GLS_LngStrW(kErrorsSection, "ErrorPictureMissing", name);
        case imaging::TPictureFault::TKind::NotRegularFile:
            if (const std::string problem =
                    RegularFileProblem(QFile::encodeName(path).toStdString());
                !problem.empty())
                return QString::fromStdString(problem).toStdU16String();
            break;
        case imaging::TPictureFault::TKind::FileTooLarge:
            return QString::fromStdString(
                       translation::TooLargeFileText(QFile::encodeName(path).toStdString(),
                                                     files::kPictureFileMaxBytes))
                .toStdU16String();
        case imaging::TPictureFault::TKind::TooLarge: {
            // Whole millions, rounded down, so the figure is one a picture
            // of that many pixels truly meets.
            const auto& args = GLS_StrArgsW(name, WholeNumber(fault.Size.width()),
                                            WholeNumber(fault.Size.height()),
                                            WholeNumber(fault.LimitPixels / 1000000));
            return GLS_LngStrW(kErrorsSection, "ErrorPictureTooLarge", args, 4);
        }
        case imaging::TPictureFault::TKind::Unreadable:
            break;
    }
    return GLS_LngStrW(kErrorsSection, "ErrorPictureUnreadable", name);
}

std::vector<std::pair<QString, imaging::TPictureFault>> PicturesThatCannotBeDrawn(
    const pagemarkup::TMarkupDocument& document) {
    std::set<QString> seen;
    std::vector<QString> sources;
    CollectSources(document.Root(), seen, sources);
    std::vector<std::pair<QString, imaging::TPictureFault>> faults;
    for (const QString& path : sources) {
        const imaging::TPictureFault fault = imaging::DiagnosePicture(path);
        if (fault.Kind != imaging::TPictureFault::TKind::None)
            faults.emplace_back(path, fault);
    }
    return faults;
}

std::u16string PicturesLeftOutText(
    const std::vector<std::pair<QString, imaging::TPictureFault>>& faults) {
    if (faults.empty())
        return {};
    std::u16string text = GLS_LngStrW(kErrorsSection, "WarningPicturesLeftOut");
    for (const auto& [path, fault] : faults)
        text += u"\n\n" + PictureFaultText(path, fault);
    return text;
}
