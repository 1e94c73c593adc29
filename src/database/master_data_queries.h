#pragma once

// The kinds of the master-data windows, pick windows and CSV lists:
// customers and products, each listed through its directory (a stored
// customer or product that no directory entry names is in no list; an entry
// naming none is skipped; one named twice is listed twice), and currencies,
// listed straight from their store. Rows come in directory or store order;
// cells are the stored properties' canonical texts, read from the stored
// objects themselves. No parameters are read.

#include "database/store_catalogue.h"

namespace Dbstorage {

// Kinds 2 and 4: id, name, address, tax id, PESEL, bank account, identity
// document number, issuer and date, discount, phone, fax, e-mail, website,
// remarks (15 columns).
void RunCustomersQuery(TDBStorage& storage, TQueryRequest& request);
// Kind 9: id, name, address, tax id, PESEL.
void RunCustomerPickQuery(TDBStorage& storage, TQueryRequest& request);

// Kinds 3 and 10: id, name, statistical symbol, unit, discount, net price,
// VAT rate, gross price, price decimals (9 columns).
void RunProductsQuery(TDBStorage& storage, TQueryRequest& request);
// Kind 5: the columns of kind 3 without the price decimals; the prices with
// as many fixed decimals as the product keeps (2 when it keeps none), the
// rate as a fraction (23 gives 0.23) and a negative rate code as it is.
void RunProductsCsvQuery(TDBStorage& storage, TQueryRequest& request);
// Kind 26: id, name, unit, gross price (captioned "price"), price decimals.
void RunPriceListQuery(TDBStorage& storage, TQueryRequest& request);

// Kind 7: id, Polish and English names, ISO code, rate table.
void RunCurrencyDictionaryQuery(TDBStorage& storage, TQueryRequest& request);
// Kind 8: id, Polish and English names, ISO code, current rate, rate date.
void RunCurrenciesQuery(TDBStorage& storage, TQueryRequest& request);

}  // namespace Dbstorage
