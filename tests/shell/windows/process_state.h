#pragma once

// What a test may change of the process that the next test must find as a
// process of its own would have it: the loaded languages and the one in
// force, the number and date conventions, the clocks, the cached currency
// list and dictionary, what the typed-ahead guard has seen, the installed
// settings object, the window registry and the message boxes, and the
// actions a test left waiting for a modal window. The window-test binaries
// (and the other binaries whose tests share a process with windows) put it
// back before each test, so a test depends neither on the tests run before
// it nor on their order.

// Puts the process state above back as a fresh process has it.
void ResetProcessState();

// Has ResetProcessState run before each test of the binary. Call once,
// before RUN_ALL_TESTS.
void ResetProcessStateBeforeEachTest();
