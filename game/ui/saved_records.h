#pragma once
// Reading the saved records back from their text. What is sound is kept; a
// damaged field or shop entry is repaired on its own, and what was wrong is said
// in one warning: a damaged save must not stop the game, and one bad field must
// not cost the player everything else he saved.

#include <string>
#include <vector>

#include "game/ui/save_data.h"
#include "game/ui/shop_data.h"

// What reading one saved text found wrong, and what the game does about it.
struct SavedRecordDamage {
    std::vector<std::string> faults;   // where and why: "SizeJoystick: expected a number, found a string"
    std::vector<std::string> repairs;  // "SizeJoystick takes its default 0"
    bool wholeRecord = false;          // nothing in it could be read: the defaults are used

    bool Any() const { return !faults.empty(); }
    // "saved KEY is damaged (faults); repairs"
    std::string Warning(const std::string& key) const;
};

// The settings saved as `text`; a damaged or missing field takes its default.
SettingSaveData ReadSavedSettings(const std::string& text, SavedRecordDamage& damage);

// The shop saved as `text`. A damaged entry is owned if it is the equipped body,
// else it takes its state in `catalogue`, a new player's (locked where the
// catalogue has no entry for it). An equipped body that is damaged, missing from
// the list or not owned gives way to the first owned body.
ShopSaveData ReadSavedShop(const std::string& text, const std::vector<ShopItemData>& catalogue,
                           SavedRecordDamage& damage);
