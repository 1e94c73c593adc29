#include "resources/embedded_resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include "support/test_paths.h"

namespace {

std::string SourceFile(std::string_view name) {
    std::ifstream in(std::string(ZELMORA_SOURCE_DIR) + "/resources/" + std::string(name),
                     std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(EmbeddedResource, EveryListedFileIsEmbeddedByteForByte) {
    const std::vector<std::string_view> names = resources::EmbeddedResourceNames();
    ASSERT_FALSE(names.empty());
    for (std::string_view name : names) {
        const std::optional<std::string_view> bytes = resources::EmbeddedResource(name);
        ASSERT_TRUE(bytes.has_value()) << name;
        const std::string source = SourceFile(name);
        ASSERT_FALSE(source.empty()) << name;
        EXPECT_EQ(*bytes, source) << name;
    }
}

TEST(EmbeddedResource, UnknownNamesAreAbsentNotEmpty) {
    EXPECT_EQ(resources::EmbeddedResource("lang/xx.lng"), std::nullopt);
    EXPECT_EQ(resources::EmbeddedResource(""), std::nullopt);
    EXPECT_EQ(resources::EmbeddedResource("LANG/PL.LNG"), std::nullopt);
    EXPECT_TRUE(resources::EmbeddedResource("lang/pl.lng").has_value());
}

// The English interface shows no Polish: no value of its language file
// holds a Polish letter (each window's texts come from there), and none
// keeps an old misspelling.
TEST(EmbeddedResource, EnglishInterfaceTextsHoldNoPolish) {
    const std::string file = SourceFile("lang/en.lng");
    ASSERT_FALSE(file.empty());
    static const char* const kPolishLetters[] = {"ą", "ć", "ę", "ł", "ń", "ó", "ś", "ź", "ż",
                                                 "Ą", "Ć", "Ę", "Ł", "Ń", "Ó", "Ś", "Ź", "Ż"};
    std::istringstream lines(file);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        for (const char* letter : kPolishLetters)
            EXPECT_EQ(line.find(letter), std::string::npos) << "line " << number << ": " << line;
        EXPECT_EQ(line.find("occured"), std::string::npos) << "line " << number << ": " << line;
    }
}

// The file dialogs name their file kinds in the interface language: no
// filter text such as "Pliki PDF (*.pdf)" is written into the code, where
// no language file reaches it; the kinds' names live in the language files
// (shell/toolkit/file_filters.cpp).
TEST(EmbeddedResource, NoFileDialogFilterTextInTheCode) {
    const std::regex filterLiteral(R"re("[^"]*\(\*\.[^"]*")re");
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(ZELMORA_SOURCE_DIR) + "/src")) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || entry.path().filename() == "file_filters.cpp" ||
            (entry.path().extension() != ".cpp" && entry.path().extension() != ".h"))
            continue;
        std::ifstream in(path);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            const std::string code = line.substr(0, line.find("//"));
            EXPECT_FALSE(std::regex_search(code, filterLiteral))
                << path << ":" << number << ": " << line;
        }
    }
}

}  // namespace
