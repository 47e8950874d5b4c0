#pragma once
// STAND-IN, until store/records/ShopIds.* (the shops' Ids moved below the
// program with libuuid) reaches this branch: the few calls the contact
// history needs of a shop's Id, made by the very rule of the export's
// cards (cli/vcard/ShopUuids.*): a version 5 UUID, under Vocatrek's own
// namespace, of the state code and the Name and Zip bytes as stored, the
// second and later twin of one Name and Zip telling itself apart by its
// number ("#2"). When ShopIds lands, ShopIdOfKey becomes
// UuidUrn(UuidText(NameBasedUuid(kShopNamespace, ...))) of its calls and
// this file goes; nothing else changes.

#include <string>
#include <string_view>

namespace vocatrek {

// "urn:uuid:886313e1-3b8a-5372-9b90-0c9aee199e5d" of the UUID named by
// the key's bytes (state code, Name at its 32 bytes, Zip at its 5).
std::string ShopUrnOf(std::string_view keyBytes);

}  // namespace vocatrek
