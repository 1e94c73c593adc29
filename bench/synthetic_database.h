#pragma once

// A synthetic database for the benchmarks, built through the real object
// model and the database client over the real server and storage, and the
// same for the same count every time: 10,000 customers, 5,000 products, the
// built-in currencies (documents in PLN, one in ten in EUR) and `documents`
// documents issued over 2024, of five lines each: in every twenty, fourteen
// VAT invoices, two receipts, one RR invoice, one correction invoice and two
// cash vouchers (KP and KW, no lines).

#include <cstdint>

#include "database/store_catalogue.h"

inline constexpr int kSyntheticCustomers = 10'000;
inline constexpr int kSyntheticProducts = 5'000;

// Registers the classes, makes the process's storage and server, gives the
// storage the ids this version writes and loads the English GUI texts; the
// storage is left empty with the built-in currencies. Call once.
Dbstorage::TDBStorage& PrepareBenchmarkStorage();

// Empties the storage and fills it as above.
void FillSyntheticDatabase(Dbstorage::TDBStorage& storage, int documents);

// Empties the storage and fills it with the built-in currencies and `count`
// payment documents issued over 2024 and attached to no document: incoming
// vouchers, outgoing vouchers and remittance forms in turn, one in ten in
// EUR, each with its own payer, payee, title and amount.
void FillSyntheticPaymentDocuments(Dbstorage::TDBStorage& storage, int count);

// One VAT invoice of `lines` lines (net prices, the rates of the synthetic
// products), not stored.
void BuildSyntheticInvoice(class TRegularInvoice& invoice, int number, int lines);

// `count` customers listed in the customer directory, stored through the
// database client as the customer window stores them: "Klient <i> Sp. z
// o.o.", an address in Łódź, a VAT id.
void StoreDirectoryCustomers(int count);
