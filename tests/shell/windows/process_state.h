#pragma once

// What a test may change of the process that the next test must find as a
// process of its own would have it. The window-test binaries run each test
// in an application context of its own (platform/context/
// application_context.h), which holds the run's state: the languages, the
// conventions, the clocks, the caches of stored data, the settings and
// application objects, the request client, the seams and the registries,
// the actions waiting for a modal window, and what the typed-ahead guard
// has seen. What lies outside the context is put back before each test:
// Qt's default locale, the translators of Qt's own texts, and the
// environment. So a test depends neither on the tests run before it nor on
// their order, and puts nothing back itself.

// Puts the process state outside the application context back as a fresh
// process has it, and installs the program's message boxes into the
// current context.
void ResetProcessState();

// Has each test of the binary run in a fresh application context, with
// ResetProcessState before it. Call once, before RUN_ALL_TESTS.
void ResetProcessStateBeforeEachTest();
