#pragma once

// Each test of a binary in a run of its own: an application context
// (platform/context/application_context.h) made before the test's fixture
// and destroyed after it, so that a test finds the languages, settings,
// clocks, caches, registries and seams a process of its own would have,
// whatever ran before it, and needs to put nothing back. What the binary's
// every test relies on and a fresh run lacks (a setting of the machine the
// tests must not see) is given to each run by AddToEachFreshRun.

// Has each test of the binary run in a fresh application context. Call
// once, before RUN_ALL_TESTS: the shared test main (fresh_run_main.cpp)
// does; a binary with a main of its own calls it there.
void RunEachTestInAFreshRun();

// Adds `prepare` to what each fresh run is given once it is installed,
// before the test's fixture is made. Safe to call from a static
// initializer.
void AddToEachFreshRun(void (*prepare)());
