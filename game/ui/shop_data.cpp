/*
 * Brings the catalogue's IDs back in line with the entries' positions after an edit.
 */
#include "game/ui/shop_data.h"

#include "engine/core/log.h"

void ShopDataAsset::OnEdited() {
    for (size_t i = 0; i < ListItemData.size(); ++i) {
        // IDs 0, 2, 1 become 0, 1, 2, with two warnings.
        if (ListItemData[i].ID == static_cast<int32_t>(i)) continue;
        // Logged before the change, as the message quotes the old ID.
        engine::log::Warning("shop entry '" + ListItemData[i].ItemName + "' had ID " + std::to_string(ListItemData[i].ID) +
                             "; IDs follow the catalogue order, so it is now " + std::to_string(i));
        ListItemData[i].ID = static_cast<int32_t>(i);
    }
}
