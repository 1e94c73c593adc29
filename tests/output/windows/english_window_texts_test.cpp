// Every window of the program, made as a command makes it, with the English
// interface loaded: no text a user reads in it (its title, labels, buttons,
// group and tab titles, column captions, list and menu entries, place-holder
// texts and tips) is left in Polish. A text counts as Polish when it holds a
// Polish letter or is one of the Polish language file's texts that the
// English file does not also hold ("Anuluj", "Dodaj..."). The seller of the
// settings is given in plain letters, so that what is found can only come
// from the program's own texts.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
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

}  // namespace
