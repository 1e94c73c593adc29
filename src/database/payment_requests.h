#pragma once

// The services of action 51 that change the payment state of stored
// invoices: detaching their cash vouchers and remittance forms
// (sub-action 12) and making documents fully paid (sub-action 13: each gets
// one payment of what is still due toward its balance, dated the request's
// "documentdate" (yyyy-mm-dd, required), none when it is paid in full or
// beyond; when one payment cannot hold what one of them is due,
// the request is refused with a text naming those documents and nothing is
// changed).

#include "database/db_server.h"

namespace Network {

// Registers sub-actions 12 and 13 with the server.
void RegisterPaymentServices(TDBServer& server);

}  // namespace Network
