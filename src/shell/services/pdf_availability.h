#pragma once

// Whether the program can write PDF files. It writes them with its own layout
// engine and signs them with its own PDF code, so nothing has to be loaded
// first; the question stays so that every PDF command (the editors' PDF and
// e-mail commands, the lists' PDF export) asks one function.

// Always true: no library is needed, on any supported system.
bool CanRunQuickPDF();
