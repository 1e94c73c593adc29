/*
 * Keeps the conventions in force, the collator built from their locale and a change counter as
 * parts of the application context. SetInterfaceConventions is where all three change together;
 * the other public functions read them. ActiveLanguageConventions only computes a value from the
 * language's texts, which takes effect once it is passed to SetInterfaceConventions.
 */
#include "shell/toolkit/interface_locale.h"

#include <QApplication>
#include <QWidget>

#include "framework/core/ascii_text.h"
#include "framework/core/text_utils.h"
#include "platform/context/application_context.h"
#include "platform/translation/lookup.h"
#include "platform/translation/shells.h"

namespace {

// TPart is local to the function and therefore a type of its own, distinct from the TPart of the
// functions below. The reference returned is also what SetInterfaceConventions writes through.
TInterfaceConventions& Current() {
    struct TPart {
        TInterfaceConventions conventions{};
    };
    TInterfaceConventions& conventions = ApplicationContext().Part<TPart>().conventions;
    return conventions;
}

// The locale a language names: "pl_PL", "en_GB", or a bare language code.
// The C locale for an empty or unknown name (QLocale gives C for those).
QLocale NamedLocale(const std::string& name) {
    return name.empty() ? QLocale::c() : QLocale(QString::fromStdString(name));
}

QCollator CollatorOf(const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseSensitive);
    // Built now rather than on the first comparison, which a const
    // reference to it would otherwise do.
    (void)collator.compare(QStringLiteral("a"), QStringLiteral("b"));
    return collator;
}

uint64_t& CollatorGeneration() {
    struct TPart {
        // Starts at 1, so a reader that keeps 0 for "nothing derived yet" finds a difference on
        // its first check.
        uint64_t generation = 1;
    };
    uint64_t& generation = ApplicationContext().Part<TPart>().generation;
    return generation;
}

QCollator& CurrentCollator() {
    struct TPart {
        // Covers use before any conventions were set; a later change of the locale arrives only
        // through the assignment in SetInterfaceConventions.
        QCollator collator = CollatorOf(Current().Locale);
    };
    QCollator& collator = ApplicationContext().Part<TPart>().collator;
    return collator;
}

class TInterfaceNumberConventions : public TNumberConventions {
  public:
    std::string LanguageText(const std::string& key) const override {
        return GLS_LngStr("NUMBERS", key);
    }
    // Read at each call and not kept, so the one shared object follows every change of
    // conventions.
    std::string UserDecimalSeparator() const override { return Current().DecimalSeparator; }
    std::string UserThousandSeparator() const override { return Current().ThousandSeparator; }
};

}  // namespace

TInterfaceConventions ActiveLanguageConventions() {
    TInterfaceConventions conventions;
    std::string localeName = TrimAsciiBlanks(GLS_LngStr("NUMBERS", "Locale"));
    if (localeName.empty()) {
        translation::TLangHeader header;
        GLS_GetLangHeader(header);
        // Lower case turns a symbol such as "PL" into the language code "pl" for QLocale.
        localeName = AsciiLowerCase(TrimAsciiBlanks(header.Symbol));
    }
    conventions.Locale = NamedLocale(localeName);
    const std::string decimal = FirstUtf8Character(GLS_LngStr("NUMBERS", "DecimalSeparator"));
    const std::string thousand = FirstUtf8Character(GLS_LngStr("NUMBERS", "ThousandSeparator"));
    // The fallbacks differ from the struct's defaults: an empty thousand separator in the language
    // becomes a space, while a default-made TInterfaceConventions leaves it empty.
    conventions.DecimalSeparator = decimal.empty() ? "." : decimal;
    conventions.ThousandSeparator = thousand.empty() ? " " : thousand;
    return conventions;
}

const TInterfaceConventions& InterfaceConventions() {
    return Current();
}

const QLocale& InterfaceLocale() {
    return Current().Locale;
}

const QCollator& InterfaceCollator() {
    return CurrentCollator();
}

int CompareByInterfaceCollator(const WideString& a, const WideString& b) {
    // The views look at the 16-bit units of both strings without copying them; the lengths are
    // passed along, so no terminator is needed.
    const int r = CurrentCollator().compare(
        QStringView(reinterpret_cast<const QChar*>(a.data()), static_cast<qsizetype>(a.size())),
        QStringView(reinterpret_cast<const QChar*>(b.data()), static_cast<qsizetype>(b.size())));
    // The collator promises only the sign of its result, so it is reduced to -1, 0 or 1.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

uint64_t InterfaceCollatorGeneration() {
    return CollatorGeneration();
}

void SetInterfaceConventions(const TInterfaceConventions& conventions) {
    Current() = conventions;
    QLocale::setDefault(conventions.Locale);
    CurrentCollator() = CollatorOf(conventions.Locale);
    // Raised after the collator is replaced, so whoever sees the new number already compares by
    // the new order.
    ++CollatorGeneration();
    // A window takes the default locale when it is made; open ones (kept
    // windows, the main window) take the new one here, and their children
    // follow them.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        // This also drops a locale that was set explicitly on a top-level window.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->unsetLocale();
    }
}

const TNumberConventions& InterfaceNumberConventions() {
    static const TInterfaceNumberConventions conventions;
    return conventions;
}
