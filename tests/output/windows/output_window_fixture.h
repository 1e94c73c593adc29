#pragma once

// What the window tests of the output layer share: the real request server
// and storage over a scratch data folder, the output windows registered, a
// window manager of the test's own in the advanced view, an answerer of the
// message boxes the windows open, and a list window that counts refreshes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/app_server_fixture.h"
#include "framework/core/my_application.h"
#include "model/customer.h"
#include "model/model_registration.h"
#include "output/output_windows.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/managed_list_wnd.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "support/scratch_application.h"
#include "support/scratch_folder.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

// Answers every message box that comes up, in turn, from a queue of buttons
// (OK, or Yes, when the queue is empty) and keeps the texts it saw.
class TBoxAnswerer {
  public:
    TBoxAnswerer() {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }

    std::deque<QMessageBox::StandardButton> Answers;
    std::vector<QString> Texts;
    std::vector<QMessageBox::Icon> Icons;
    // Called with each box's text while the box is shown, before it is
    // answered; may be empty.
    std::function<void(const QString&)> Shown;

  private:
    void Poll() {
        QMessageBox* box = TakeBoxToAnswer();
        if (box == nullptr)
            return;
        if (Shown)
            Shown(box->text());
        Texts.push_back(box->text());
        Icons.push_back(box->icon());
        QMessageBox::StandardButton answer =
            box->button(QMessageBox::Ok) != nullptr ? QMessageBox::Ok : QMessageBox::Yes;
        if (!Answers.empty()) {
            answer = Answers.front();
            Answers.pop_front();
        }
        ClickBoxButton(box, answer);
    }

    QTimer FTimer;
};

// A list window of the advanced view that counts how often it was queried.
class TCountingListWnd : public QDialog, public TBaseForm, public TManagedListWnd {
  public:
    TCountingListWnd() : TBaseForm(this) { setObjectName("CustomersListWnd"); }
    void ApplyViewMode() override {}
    QString GetCaption() const override { return "Customers"; }
    void RunQuery() override { ++Queries; }
    void ShowQueryResult() override {}
    void RefreshList() override {}
    static inline int Queries = 0;
};

class OutputWindowTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        RegisterModelClasses();
        SetMyApp(&app_);
        RegisterOutputWindows(TestSession());
        SetXDI(&xdi_);
        xdi_.SetMode(1);
    }
    // The kept windows go before the window manager and the application
    // they use.
    void TearDown() override { DestroyKeptWindows(); }

    // Opens a list window in the advanced view that counts its refreshes.
    void OpenCountingList() {
        RegisterWindow("TCustomersListWnd", [] { return std::make_unique<TCountingListWnd>(); });
        xdi_.ShowForm("TCustomersListWnd", TestWindowServices());
    }

    // A customer as the customers window stores it: in its store and in the
    // customers directory.
    uint32_t AddCustomer(const std::u16string& name, const std::u16string& vatId) {
        TCustomer customer;
        customer.Name = name;
        customer.VatId = vatId;
        storage->Insert(customer);
        storage->AddToDirectory(customer, 1);
        return customer.Id;
    }

    // The files of the scratch folder but the data file, which the end of
    // every command writes there.
    std::vector<std::string> FilesBesideTheDataFile() const {
        std::vector<std::string> files = scratch_.Files();
        std::erase(files, "zm.dat");
        return files;
    }

    TScratchFolder scratch_;
    TScratchApplication app_{scratch_.Folder().string()};
    TXDI xdi_;
};
