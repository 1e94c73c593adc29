/*
 * Gathers a bit for each blank field of a party, then masks the result with the caller's required
 * set, so a bit nobody asked for is dropped at the end.
 */
#include "model/party_items.h"

#include "model/customer.h"

uint32_t MissingPartyItems(const TCustomer* party, uint32_t required) {
    if (party == nullptr)
        return required;
    uint32_t missing = 0;
    if (party->Name.IsBlank())
        missing |= kItemName;
    if (party->Address.IsBlank())
        missing |= kItemAddress;
    if (party->VatId.IsBlank())
        missing |= kItemVatId;
    // A blank VatId with a filled Pesel sets kItemVatId alone.
    if (party->VatId.IsBlank() && party->Pesel.IsBlank())
        missing |= kItemVatIdOrPesel;
    if (party->IdNumber.IsBlank())
        missing |= kItemIdNumber;
    if (party->IdIssuer.IsBlank())
        missing |= kItemIdIssuer;
    return missing & required;
}
