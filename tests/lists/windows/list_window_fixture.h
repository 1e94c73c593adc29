#pragma once

// What the list window tests share: a customers list window built on the
// list window base over the real customers query (the real request server,
// reached through the database client), a customer editor that saves
// through the client, message boxes that record what they were asked and
// answer from a queue, and a request server that notes every request on its
// way to the real one.

#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "database/app_server_fixture.h"
#include "database/master_data_queries.h"
#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "framework/core/my_application.h"
#include "framework/network/database_client.h"
#include "framework/network/query_request.h"
#include "framework/network/request_server.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_query.h"
#include "lists/obj_list_side_panel_frame.h"
#include "lists/object_list_base_wnd.h"
#include "lists/select_result_frame.h"
#include "master_list_columns.h"
#include "model/customer.h"
#include "model/model_registration.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/message_box.h"
#include "shell/services/application_services.h"
#include "shell/shell_application.h"
#include "shell/toolkit/object_base_wnd.h"
#include "support/scratch_folder.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

class TRecordingBoxes : public translation::TMessageBoxes {
  public:
    int MsgBox(const std::u16string& text, int) override {
        shown.push_back(textconv::Utf16ToUtf8(text));
        if (Shown)
            Shown(shown.back());
        if (answers.empty())
            return translation::kIdYes;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> shown;
    std::deque<int> answers;
    // Called with each text as it is shown; may be empty.
    std::function<void(const std::string&)> Shown;
};

// Passes every request on to the real server and keeps its lines.
class TRecordingServer : public Network::TRequestServer {
  public:
    explicit TRecordingServer(Network::TRequestServer* real) : FReal(real) {}
    void Process(const std::vector<std::string>& lines, std::string& reply) override {
        requests.push_back(lines);
        FReal->Process(lines, reply);
    }
    void ExecuteQuery(TQueryRequest& request) override {
        ++queries;
        FReal->ExecuteQuery(request);
    }
    void LoadObject(TBasicDataObject* object) override { FReal->LoadObject(object); }
    uint64_t ChangeStamp() const override { return FReal->ChangeStamp(); }
    // The requests whose action line is "action=<code>".
    std::vector<std::vector<std::string>> WithAction(int code) const {
        std::vector<std::vector<std::string>> found;
        for (const auto& lines : requests) {
            for (const std::string& line : lines) {
                if (line == "action=" + std::to_string(code))
                    found.push_back(lines);
            }
        }
        return found;
    }
    std::vector<std::vector<std::string>> requests;
    int queries = 0;

  private:
    Network::TRequestServer* FReal;
};

// A customer editor: loads the stored customer in mode 1 and, when the test
// lets it (Save), stores the name it is given and closes with OK.
class TCustomerEditor : public TObjectBaseWnd, public TServicesWindow {
  public:
    TCustomerEditor() : TServicesWindow(TestWindowServices()) {
        setObjectName("CustomerEditor");
        TypeId = ObjectType::kCustomer;
    }
    void SetMode(int mode) override {
        TObjectBaseWnd::SetMode(mode);
        if (mode == 1 && StoredId != 0)
            CurrentObject->LoadFrom(Services().Database.Server(), 1);
        modes.push_back(mode);
        ids.push_back(StoredId);
    }
    // Stores the current customer under `name` and closes with OK.
    void SaveAs(const std::u16string& name) {
        auto& customer = static_cast<TCustomer&>(*CurrentObject);
        customer.Name = name;
        customer.ChangedColumns.Include(kCustomerName);
        if (customer.Id == 0)
            StoredId = customer.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                                   std::optional<int32_t>(0));
        else
            customer.SaveWithChildren(TestDatabase().Client(), false, std::nullopt);
        accept();
    }
    std::vector<int> modes;
    std::vector<uint32_t> ids;
};

// A side panel that counts its realignments.
class TCountingSidePanel : public TObjListSidePanelFrame {
  public:
    using TObjListSidePanelFrame::TObjListSidePanelFrame;
    void UpdateBars() override {
        ++updates;
        TObjListSidePanelFrame::UpdateBars();
    }
    int updates = 0;
};

// A list window as the registers build theirs: a filters panel over the
// list, the search panel under it, the side panel on the left, a tool bar of
// the fourteen standard actions.
class TCustomersTestListWnd : public TObjectListBaseWnd {
  public:
    explicit TCustomersTestListWnd(TObjectBaseWnd* editor = nullptr,
                                   const TApplicationServices& services = TestWindowServices())
        : TObjectListBaseWnd(services) {
        setObjectName("CustomersTestListWnd");
        setWindowTitle("Customers");
        auto* outer = new QHBoxLayout(this);
        outer->setContentsMargins(4, 4, 4, 4);
        auto* side = new TCountingSidePanel(this);
        outer->addWidget(side);
        auto* column = new QVBoxLayout;
        outer->addLayout(column, 1);
        auto* tools = new QHBoxLayout;
        column->addLayout(tools);
        Filters = Panel("FiltersPanelBox", "Filters: name, address", 70);
        column->addWidget(Filters);
        Frame = new TSelectResultFrame(this);
        Frame->setObjectName("SelectResultFrame");
        column->addWidget(Frame, 1);
        Search = Panel("SearchPanelBox", "Search", 36);
        column->addWidget(Search);

        ActionList = new QObject(this);
        ActionList->setObjectName("ActionList");
        QAction** fields[] = {&AOpen,       &AAdd,       &AAddExternal, &ADelete, &ARefresh,
                              &ACsv,        &APick,      &APrint,       &AHtml,   &AShowFilters,
                              &AShowSearch, &ASelectAll, &AXls,         &APdf};
        const char* names[] = {
            "AOpen",  "AAdd",  "AAddExternal", "ADelete",     "ARefresh",   "ACsv", "APick",
            "APrint", "AHtml", "AShowFilters", "AShowSearch", "ASelectAll", "AXls", "APdf"};
        for (size_t i = 0; i < std::size(fields); ++i) {
            *fields[i] = new QAction(names[i], ActionList);
            (*fields[i])->setObjectName(names[i]);
            if (*fields[i] == AAddExternal || *fields[i] == APick)
                continue;
            auto* button = new QToolButton(this);
            button->setDefaultAction(*fields[i]);
            tools->addWidget(button);
        }
        tools->addStretch(1);
        AShowFilters->setCheckable(true);
        AShowFilters->setChecked(true);
        AShowSearch->setCheckable(true);
        AShowSearch->setChecked(true);

        SetSelectResultFrame(Frame);
        BindActions();
        EditWnd = editor;
        ObjectType = ObjectType::kCustomer;
        SearchPanel = Search;
        FiltersPanel = Filters;
        SidePanel = side;
        side->SetHostControls(Filters, Frame, Search);
        Query->SetQuery(Dbstorage::QueryKind::kCustomers);
        Query->SetOrderMode(TSelectQuery::kOrderNone);
        Frame->IdField = kCustomerId;
        Frame->SortLocally = true;
        resize(760, 480);
    }
    TCountingSidePanel* Side() const { return static_cast<TCountingSidePanel*>(SidePanel); }

    QWidget* Filters = nullptr;
    QWidget* Search = nullptr;
    TSelectResultFrame* Frame = nullptr;

  private:
    QFrame* Panel(const char* name, const char* text, int height) {
        auto* panel = new QFrame(this);
        panel->setObjectName(name);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFixedHeight(height);
        auto* layout = new QHBoxLayout(panel);
        layout->addWidget(new QLabel(text, panel));
        return panel;
    }
};

// The real server over an empty storage, the model's classes, a data folder
// of its own for the whole test binary, and recording message boxes.
class ListWindowTest : public AppServerTest {
  protected:
    void SetUp() override {
        // A static object, not a leaked pointer: its destructor removes the
        // folder when the test binary exits. Each test starts with the
        // process's own environment, so each names it again.
        static TScratchFolder home("zelmora-lists-");
        setenv("ZELMORA_HOME", home.Folder().c_str(), 1);
        // Before each test: the process state put back before it has none.
        InstallShellApplication();
        DataFolder = home.Folder().string();
        AppServerTest::SetUp();
        RegisterModelClasses();
        std::filesystem::remove(DataFile());
        recorder = std::make_unique<TRecordingServer>(server);
        client->SetServer(recorder.get());
        translation::SetMessageBoxes(&boxes);
    }

    // The data file SaveData writes.
    static std::string DataFile() {
        return MyApp()->GetDataDirectory() + MyApp()->GetDataFileName();
    }
    static uint32_t StoreCustomer(const std::u16string& name, const std::u16string& address) {
        TCustomer customer;
        customer.Name = name;
        customer.Address = address;
        return customer.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                           std::optional<int32_t>(0));
    }
    // The names the list shows, row by row.
    static std::vector<std::string> Names(const TSelectResultFrame& frame) {
        std::vector<std::string> names;
        for (int row = 0; row < frame.GetRowCount(); ++row)
            names.push_back(textconv::Utf16ToUtf8(
                frame.GetRecord(row)->FieldByColumn(kCustomerName).ValueString()));
        return names;
    }

    // Answers the next message box of the windows with `button` and notes
    // its text in shownBoxes.
    void AnswerBox(QMessageBox::StandardButton button) {
        WhenModalShows([this, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shownBoxes.push_back(box->text().toStdString());
            ClickBoxButton(box, button);
        });
    }

    std::string DataFolder;
    // The services' messages.
    TRecordingBoxes boxes;
    // The windows' message boxes answered by AnswerBox.
    std::vector<std::string> shownBoxes;
    std::unique_ptr<TRecordingServer> recorder;
};
