#pragma once

// The services of action 51 that change the payment state of stored
// invoices: detaching their cash vouchers and remittance forms
// (sub-action 12) and making documents fully paid (sub-action 13).

#include "database/db_server.h"

namespace Network {

// Registers sub-actions 12 and 13 with the server.
void RegisterPaymentServices(TDBServer& server);

}  // namespace Network
