/*
 * Finds the external calculators, starts them and remembers their processes. CalcPath turns a kind
 * into a program path, IsCalcAvailable tests it, and RunCalc starts it detached and stores the
 * process id in the kind's slot of ProcessIds. IsCalcRunning later compares the command line
 * behind that id with a freshly made CalcPath.
 */
#include "shell/main_window/calculators.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <array>

#include "framework/core/my_application.h"
#include "platform/context/application_context.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/message_boxes.h"

namespace {

// The enum value is the index: cvTaxLawInterest = 3 gives zm-calc-tax-interest. The desktop
// calculator, 6, has no entry, so CalcFileName must deal with it before reading here.
constexpr std::array<const char*, 6> kFileNames = {
    "zm-calc-civil-wages",  "zm-calc-labour-wages", "zm-calc-civil-interest",
    "zm-calc-tax-interest", "zm-calc-depreciation", "zm-number-verifier",
};

// The run's value: a part of the application context.
std::array<int64_t, 7>& ProcessIds() {
    struct TPart {
        std::array<int64_t, 7> value{};
    };
    return ApplicationContext().Part<TPart>().value;
}

// Keeps the index inside the seven slots: 6 stays 6, while 7 would become 0.
size_t IndexOf(EnumCalcVerifType kind) {
    const auto index = static_cast<size_t>(kind);
    return index < ProcessIds().size() ? index : 0;
}

bool IsExecutableFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// The first two arguments of a running process (a script shows its
// interpreter first and itself second); empty when it does not run.
QStringList LeadingArguments(int64_t pid) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The kernel ends each argument with a zero byte: a script run as "python3", "/opt/calc" gives
    // these two and an empty third part, which the loop leaves out.
    const QList<QByteArray> parts = file.readAll().split('\0');
    QStringList arguments;
    for (qsizetype i = 0; i < parts.size() && i < 2; ++i) {
        arguments << QString::fromLocal8Bit(parts[i]);
    }
    return arguments;
}

}  // namespace

// The GNOME, KDE and Qalculate calculators first, the lighter ones after,
// the bare X11 one last.
const char* const kDesktopCalculators[6] = {"gnome-calculator", "kcalc",     "qalculate-gtk",
                                            "galculator",       "mate-calc", "xcalc"};

std::string FindDesktopCalculator(const std::string& pathVariable) {
    const QStringList folders = QString::fromStdString(pathVariable).split(':', Qt::SkipEmptyParts);
    // Names are the outer loop, so preference beats folder order: for /a:/b a gnome-calculator in
    // /b wins over a kcalc in /a.
    for (const char* name : kDesktopCalculators) {
        for (const QString& folder : folders) {
            const QString path = QDir(folder).absoluteFilePath(QString::fromLatin1(name));
            if (IsExecutableFile(path))
                return path.toStdString();
        }
    }
    return {};
}

std::string CalcFileName(EnumCalcVerifType kind) {
    if (kind == cvDesktopCalculator)
        return QFileInfo(QString::fromStdString(CalcPath(kind))).fileName().toStdString();
    return kFileNames[IndexOf(kind)];
}

std::string CalcPath(EnumCalcVerifType kind) {
    if (kind == cvDesktopCalculator)
        return FindDesktopCalculator(
            QProcessEnvironment::systemEnvironment().value("PATH").toStdString());
    return MyApp()->GetDirectory() + CalcFileName(kind);
}

bool IsCalcAvailable(EnumCalcVerifType kind) {
    const std::string path = CalcPath(kind);
    return !path.empty() && IsExecutableFile(QString::fromStdString(path));
}

bool IsCalcRunning(EnumCalcVerifType kind) {
    const int64_t pid = ProcessIds()[IndexOf(kind)];
    if (pid <= 0) {
        return false;
    }
    // The system may give an ended process's id to another program, so a live id alone proves
    // nothing: the path must be among its arguments. Otherwise the slot is cleared below.
    if (LeadingArguments(pid).contains(QString::fromStdString(CalcPath(kind)))) {
        return true;
    }
    ProcessIds()[IndexOf(kind)] = 0;
    return false;
}

bool ActivateCalc(EnumCalcVerifType kind) {
    return IsCalcRunning(kind);
}

bool RunCalc(EnumCalcVerifType kind) {
    if (IsCalcRunning(kind)) {
        return ActivateCalc(kind);
    }
    const QString path = QString::fromStdString(CalcPath(kind));
    const QFileInfo program(path);
    // The calculator gets none of this program's standard streams.
    QProcess process;
    process.setProgram(path);
    process.setWorkingDirectory(program.absolutePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    // The checks come first, so an empty path or a file that cannot be executed never reaches
    // startDetached.
    const bool started = !path.isEmpty() && IsExecutableFile(path) && process.startDetached(&pid);
    if (!started) {
        ErrorMsg(GLS_LngStrW("CALCULATORS", "ErrorCannotRun", path.toStdU16String()));
        return false;
    }
    ProcessIds()[IndexOf(kind)] = pid;
    return true;
}
