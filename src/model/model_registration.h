#pragma once

// Start-up wiring of the business classes: one call that makes the object
// factory build every concrete class of the data file, so that the storage,
// the object lists and Clone can make any stored object by its type code.

// Registers the parties, the document bases, the sale, retail, correction
// and payment documents with their parts and lines, the currencies and the
// memo dictionary items (every concrete type code from 2 to 46). Calling it
// again registers the same classes anew.
void RegisterModelClasses();

// Registers the document data, the invoice data and the payment terms alone
// (type codes 6, 8 and 10): for the setups that need only
// the document bases and would otherwise include the whole document base.
void RegisterDocumentBaseClasses();
