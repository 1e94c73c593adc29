// The number a new document of every kind is offered, as its command opens
// its editor, with the kind's series at 2^31 - 1, at 2^31 and at the largest
// counter a document number holds: never a number in use, and at the end of
// the counting a clear refusal with the editor still open to type a number
// into.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "editor_fixture.h"
#include "editors/serial_no_frame.h"
#include "every_window.h"
#include "framework/objects/typed_properties.h"
#include "model/base_document.h"
#include "model/document_kind.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/payment_documents.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/document_editors.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

class NumberingEveryKind : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }

    // Stores a data part of the kind with the number: all the numbering and
    // the check for a number in use read.
    static void StoreNumber(TDocumentKind kind, const std::string& number) {
        TBasicDocumentData data;
        data.Kind = StoredKind(kind);
        data.Number = std::u16string(number.begin(), number.end());
        data.IssueDate = kToday;
        data.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }

    // The number field of a new document of the kind, opened as its command
    // opens it, and the texts of the boxes shown meanwhile.
    struct TOpened {
        bool Came = false;
        std::string Number;
        std::vector<std::string> Boxes;
    };
    static TOpened OpenNew(TDocumentKind kind) {
        TOpened opened;
        TBoxAnswers answers;
        WhenModalShows([&](QWidget* window) {
            opened.Came = true;
            if (const auto* frame = window->findChild<TSerialNoFrame*>())
                opened.Number = frame->GetText().toStdString();
            TOtherModalsCloser closer(window);
            window->close();
        });
        int made = static_cast<int>(StoredKind(kind));
        if (made <= 10)
            NewSaleDocument(TestWindowServices(), made, false, nullptr, nullptr, nullptr);
        else
            NewPaymentDocument(TestWindowServices(), made, nullptr, nullptr);
        opened.Boxes = answers.texts;
        return opened;
    }
};

// Every numbered kind (a remittance form bears no number), through its own
// template of the settings with the series it shares.
TEST_F(NumberingEveryKind, ANewDocumentIsNeverOfferedANumberInUseAtAnyCount) {
    int kinds = 0;
    for (TDocumentKind kind : kAllDocumentKinds) {
        if (kind == kDocRemittance)
            continue;
        ++kinds;
        const int stored = static_cast<int>(StoredKind(kind));
        SCOPED_TRACE("kind " + std::to_string(stored));
        const TSerialNoTemplate numbering = SerialNoTemplateOf(Settings(), stored);
        const std::string prefix = storage->ExpandSeqNoTemplate(numbering.Prefix, kToday);
        const std::string suffix = storage->ExpandSeqNoTemplate(numbering.Suffix, kToday);
        struct TStep {
            const char* Count;
            std::string Offered;
        };
        const TStep steps[] = {
            {"2147483647", prefix + "2147483648" + suffix},
            {"2147483648", prefix + "2147483649" + suffix},
            {"18446744073709551616", prefix + "18446744073709551617" + suffix},
        };
        storage->ClearAll();
        for (const TStep& step : steps) {
            StoreNumber(kind, prefix + step.Count + suffix);
            const TOpened opened = OpenNew(kind);
            ASSERT_TRUE(opened.Came);
            EXPECT_EQ(opened.Number, step.Offered);
            EXPECT_TRUE(opened.Boxes.empty()) << opened.Boxes.front();
        }

        // The counter that fills a document number: nothing is offered, the
        // editor opens all the same and a box says why.
        const std::string largest =
            prefix + std::string(TVarcharProperty::kMaxBytes - prefix.size() - suffix.size(), '9') +
            suffix;
        StoreNumber(kind, largest);
        const TOpened atTheEnd = OpenNew(kind);
        ASSERT_TRUE(atTheEnd.Came);
        EXPECT_EQ(atTheEnd.Number, "");
        ASSERT_EQ(atTheEnd.Boxes.size(), 1u);
        EXPECT_NE(atTheEnd.Boxes.front().find("can go no further under its template"),
                  std::string::npos)
            << atTheEnd.Boxes.front();
    }
    EXPECT_EQ(kinds, 12);
}

}  // namespace
