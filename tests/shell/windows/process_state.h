#pragma once

// What a test may change of the process that the next test must find as a
// process of its own would have it: the loaded languages and the one in
// force, the number and date conventions, the clocks, the cached currency
// list and dictionary, what the typed-ahead guard has seen, the installed
// settings and application objects, the object told of language loads, the
// request server client's current request, the document output, the window
// registry and the message boxes, the actions a test left waiting for a
// modal window, and what the binary's own libraries add
// (AddToProcessStateReset). The window-test binaries (and the other binaries
// whose tests share a process with windows) put it back before each test,
// so a test depends neither on the tests run before it nor on their order.

// Puts the process state above back as a fresh process has it.
void ResetProcessState();

// Adds `reset` to what ResetProcessState puts back, for the state of a
// library that only some binaries link (the layout's hooks). Safe to call
// from a static initializer.
void AddToProcessStateReset(void (*reset)());

// Has ResetProcessState run before each test of the binary. Call once,
// before RUN_ALL_TESTS.
void ResetProcessStateBeforeEachTest();
