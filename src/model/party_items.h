#pragma once

// The obligatory items of a party on a document (name, address, tax id and,
// for a farmer, the identity document), as bits, and the test of which of
// them a party lacks. The documents' blank checks and the messages that name
// what is missing share them.

#include <cstdint>

class TCustomer;

inline constexpr uint32_t kItemName = 0x01;
inline constexpr uint32_t kItemAddress = 0x02;
inline constexpr uint32_t kItemVatId = 0x04;
// Either the tax id or the PESEL will do.
inline constexpr uint32_t kItemVatIdOrPesel = 0x08;
inline constexpr uint32_t kItemIdNumber = 0x10;
inline constexpr uint32_t kItemIdIssuer = 0x20;

// The items of `required` that `party` lacks (blank values); every required
// item for a missing party. kItemVatIdOrPesel is lacking only when both are
// blank.
uint32_t MissingPartyItems(const TCustomer* party, uint32_t required);
