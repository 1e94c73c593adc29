// Every window of the program, made as a command makes it, with the English
// interface loaded: no text a user reads in it (its title, labels, buttons,
// group and tab titles, column captions, list and menu entries, place-holder
// texts and tips) is left in Polish. A text counts as Polish when it holds a
// Polish letter or is one of the Polish language file's texts that the
// English file does not also hold ("Anuluj", "Dodaj..."). The seller of the
// settings is given in plain letters, so that what is found can only come
// from the program's own texts. The other way round, with the Polish
// interface loaded: every window has a title, and no control's name for
// screen readers is one of the English file's texts the Polish file does
// not hold (the label a name was taken from before the window's texts were
// set); and in both languages a control its label names is named after it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "platform/translation/language_registry.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/window_registry.h"
#include "support/interface_language.h"
#include "support/test_paths.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// The texts (values of "key=value" lines, trimmed) of a language file.
std::set<QString> TextsOfLanguageFile(const char* relative) {
    std::set<QString> texts;
    std::ifstream file(zelmora_test::InSourceDir(relative), std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos || line.empty() || line[0] == '[' || line[0] == '$')
            continue;
        const QString text = QString::fromUtf8(line.substr(equals + 1)).trimmed();
        if (!text.isEmpty())
            texts.insert(text);
    }
    return texts;
}

bool IsPolish(const QString& text) {
    static const QString letters = QString::fromUtf8("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    for (const QChar c : text)
        if (letters.contains(c))
            return true;
    // Texts of three letters or more that only the Polish file holds.
    static const std::set<QString> polishOnly = [] {
        const std::set<QString> english = TextsOfLanguageFile("resources/lang/en.lng");
        std::set<QString> polish;
        for (const QString& text : TextsOfLanguageFile("resources/lang/pl.lng"))
            if (text.size() >= 3 && english.count(text) == 0)
                polish.insert(text);
        return polish;
    }();
    return polishOnly.count(text.trimmed()) != 0;
}

class TPolishFinder {
  public:
    explicit TPolishFinder(std::string window) : FWindow(std::move(window)) {}

    void Note(const QObject* where, const char* what, const QString& text) {
        // Not interface texts: the margin invoice's kind keeps its legal
        // name in every language, and "usł." is a unit that goes onto the
        // documents as the user picks it.
        const QString name = where->objectName();
        if ((name == "CBMargin" && text == QString::fromUtf8("marża")) ||
            ((name == "CBUnit" || name == "CBUnitType") && text == QString::fromUtf8("usł.")))
            return;
        if (IsPolish(text))
            Found.push_back(FWindow + " " + where->objectName().toStdString() + " (" + what +
                            "): " + text.toStdString());
    }

    void Look(QWidget* window) {
        Note(window, "title", window->windowTitle());
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            Note(widget, "tip", widget->toolTip());
            if (auto* label = qobject_cast<QLabel*>(widget))
                Note(label, "label", label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                Note(button, "button", button->text());
            if (auto* group = qobject_cast<QGroupBox*>(widget))
                Note(group, "group", group->title());
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                Note(edit, "place-holder", edit->placeholderText());
            if (auto* combo = qobject_cast<QComboBox*>(widget))
                for (int i = 0; i < combo->count(); ++i)
                    Note(combo, "entry", combo->itemText(i));
            if (auto* tabs = qobject_cast<QTabWidget*>(widget))
                for (int i = 0; i < tabs->count(); ++i)
                    Note(tabs, "tab", tabs->tabText(i));
            if (auto* view = qobject_cast<QAbstractItemView*>(widget);
                view != nullptr && view->model() != nullptr)
                for (int column = 0; column < view->model()->columnCount(); ++column)
                    Note(view, "caption",
                         view->model()->headerData(column, Qt::Horizontal).toString());
            if (auto* list = qobject_cast<QListWidget*>(widget))
                for (int i = 0; i < list->count(); ++i)
                    Note(list, "entry", list->item(i)->text());
        }
        for (QAction* action : window->findChildren<QAction*>()) {
            Note(action, "action", action->text());
            Note(action, "action tip", action->toolTip());
        }
    }

    std::vector<std::string> Found;

  private:
    std::string FWindow;
};

class EnglishWindowTexts : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        settings_.Name = "Example Trading";
        settings_.Address = "1 Main Street\r\n00-001 Warsaw";
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }
};

TEST_F(EnglishWindowTexts, NoWindowShowsPolishTextsInTheEnglishInterface) {
    const TScopedInterfaceLanguage english(translation::kLangEnglish);
    ASSERT_TRUE(english.Loaded());
    const std::vector<std::string> classes = RegisteredWindowClasses();
    ASSERT_GT(classes.size(), 40u);
    std::vector<std::string> found;
    for (const std::string& name : classes) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> window;
        try {
            window = CreateRegisteredWindow(name, TestWindowServices());
        } catch (const std::exception& error) {
            ADD_FAILURE() << name << " could not be made: " << error.what();
            continue;
        }
        TPolishFinder finder(name);
        finder.Look(window.get());
        found.insert(found.end(), finder.Found.begin(), finder.Found.end());
    }
    std::string all;
    for (const std::string& line : found)
        all += line + "\n";
    EXPECT_TRUE(found.empty()) << found.size() << " texts in Polish:\n" << all;
}

// Whether `name` is one of the English language file's texts (read as a
// label naming a field: no mnemonic, no colon) that the Polish file does not
// hold so.
bool IsEnglishName(const QString& name) {
    static const std::set<QString> englishOnly = [] {
        std::set<QString> polish;
        for (const QString& text : TextsOfLanguageFile("resources/lang/pl.lng"))
            polish.insert(AccessibleNameOfLabel(text));
        std::set<QString> english;
        for (const QString& text : TextsOfLanguageFile("resources/lang/en.lng")) {
            const QString named = AccessibleNameOfLabel(text);
            if (named.size() >= 3 && polish.count(named) == 0)
                english.insert(named);
        }
        return english;
    }();
    return englishOnly.count(name.trimmed()) != 0;
}

bool IsInsideFileDialog(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (qobject_cast<const QFileDialog*>(w) != nullptr)
            return true;
    return false;
}

// What is wrong with the names and title of `window` (made as `name`).
std::vector<std::string> NamingFaults(const std::string& name, QWidget* window, bool polish) {
    std::vector<std::string> faults;
    // A window with a title bar says what it is there.
    if (!window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
        window->windowTitle().trimmed().isEmpty())
        faults.push_back(name + ": no title");
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Qt's own file dialog speaks the language of Qt's translations.
        if (IsInsideFileDialog(widget))
            continue;
        const QString accessible = widget->accessibleName();
        if (polish && IsEnglishName(accessible))
            faults.push_back(name + " " + widget->objectName().toStdString() +
                             " is named in English: " + accessible.toStdString());
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        QWidget* buddy = label->buddy();
        const QString expected = AccessibleNameOfLabel(label->text());
        if (buddy == nullptr || expected.isEmpty() || buddy->accessibleName().isEmpty())
            continue;
        if (buddy->accessibleName() != expected)
            faults.push_back(name + " " + buddy->objectName().toStdString() + " is named \"" +
                             buddy->accessibleName().toStdString() + "\", its label says \"" +
                             expected.toStdString() + "\"");
    }
    return faults;
}

TEST_F(EnglishWindowTexts, EveryWindowIsTitledAndItsFieldsNamedInTheInterfacesLanguage) {
    std::vector<std::string> faults;
    for (const int language : {translation::kLangPolish, translation::kLangEnglish}) {
        const TScopedInterfaceLanguage loaded(language);
        ASSERT_TRUE(loaded.Loaded());
        const std::vector<std::string> classes = RegisteredWindowClasses();
        ASSERT_GT(classes.size(), 40u);
        for (const std::string& name : classes) {
            SCOPED_TRACE(name);
            std::unique_ptr<QWidget> window;
            try {
                window = CreateRegisteredWindow(name, TestWindowServices());
            } catch (const std::exception& error) {
                ADD_FAILURE() << name << " could not be made: " << error.what();
                continue;
            }
            const std::vector<std::string> found =
                NamingFaults(name, window.get(), language == translation::kLangPolish);
            faults.insert(faults.end(), found.begin(), found.end());
        }
    }
    std::string all;
    for (const std::string& line : faults)
        all += line + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace
