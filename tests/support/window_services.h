#pragma once

// The services a window test hands the windows it makes and the use cases it
// calls, built from the pieces the test set up for its run (its settings,
// database, application object, file system, its own session and its clock,
// TestClock(), which a test sets to the day it dates by) and the editors of
// the test's window registry, which show an editor with these very services. Each
// test's windows then write where the test's own pieces say, as the
// program's windows write where the start-up's services say.

#include <QWidget>
#include <list>

#include "database/run_database.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "platform/context/application_context.h"
#include "shell/services/application_services.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/command_end.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/services_window.h"
#include "support/test_clock.h"
#include "support/test_database.h"

// The session of the test's run: a part of the test's own application
// context, so every test starts with a fresh one (no output registered, no
// secret remembered) and no test resets it by hand. The outputs a test
// registers (RegisterLayoutWindows, a recording output) go here, and the
// windows made with TestWindowServices() read them from here.
inline TRunSession& TestSession() {
    struct TTestSession {
        TRunSession session;
    };
    return ApplicationContext().Part<TTestSession>().session;
}

// Has the end of every command of the test's run write the data file and
// the settings file of `services` (the program's rule, command_end.h) and
// gives them: the
// services of the real file system asked for last are those whose data file
// the rule writes (a file system a test makes for a while may be gone
// before its services are). The data file counts as holding the data as
// they are, and the settings file the settings, when a test first asks (the
// program's start-up has just read them then).
inline const TApplicationServices& WrittenAtCommandEnds(const TApplicationServices& services) {
    // Made after the pieces of the services it installs the rule for (the
    // session, the database), so gone before them: the rule goes with it,
    // and a window the context destroys later ends no command with them.
    struct TWritten {
        const TApplicationServices* Services = nullptr;
        ~TWritten() {
            if (Services != nullptr)
                SetCommandEndWork({});
        }
    };
    TWritten& written = ApplicationContext().Part<TWritten>();
    if (&services.Files == &RealFileSystem() && written.Services != &services) {
        written.Services = &services;
        SetCommandEndWork([&services] {
            WriteChangedData(services);
            // A test may hand its windows settings of its own for a while
            // (a restart read into a local object) and put the process's
            // back: only settings still installed are compared and written.
            if (CommandEndSettles() && &services.Settings == &Settings())
                WriteChangedSettings(services);
        });
    }
    if (!services.Session.DataFileWrites().HeldStamp)
        NoteDataFileHoldsData(services);
    if (!services.Session.SettingsFileWrites().Held)
        NoteSettingsFileHoldsSettings(services);
    return services;
}

// `files` is the file system the test hands its windows and use cases: the
// real one, or one that fails where the test wants it to.
inline const TApplicationServices& TestWindowServices(TFileSystem& files = RealFileSystem()) {
    // A window keeps the services it was made with (and through them the
    // editing that shows its editors), so they live as long as the process:
    // one set for each set of pieces a test set up.
    static std::list<TWindowServices> made;
    TMySettings& settings = Settings();
    Dbstorage::TRunDatabase& database = TestDatabase();
    TMyApplication& application = *MyApp();
    TRunSession& session = TestSession();
    const TTestClock& clock = TestClock();
    for (const TWindowServices& services : made) {
        const TApplicationServices& held = services.Services();
        if (&held.Settings == &settings && &held.Database == &database &&
            &held.Storage == &database.Storage() && &held.Application == &application &&
            &held.Files == &files && &held.Session == &session && &held.Clock == &clock)
            return WrittenAtCommandEnds(held);
    }
    return WrittenAtCommandEnds(made.emplace_back(settings, database.Storage(), application, clock,
                                                  files, database, session)
                                    .Services());
}

// A window holding the test's services, for a frame a test makes alone: in
// the program a frame sits in a window that was handed the services, and
// the pick windows it opens are made with those (ServicesOfWindow).
class TTestServicesWindow : public QWidget, public TServicesWindow {
  public:
    TTestServicesWindow() : TServicesWindow(TestWindowServices()) {}
};
