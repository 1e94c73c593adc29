/*
 * Constructs a stored phrase under its type code, with default property values.
 */
#include "framework/objects/memo_dict_item.h"

TMemoDictItem::TMemoDictItem() : TBasicDataObject(ObjectType::kMemoDictItem) {}
