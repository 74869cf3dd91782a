#pragma once
// The shop catalogue: the bodies for sale, in display order, as a data asset
// (content/assets/shop.json).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/data_asset.h"
#include "engine/io/fields.h"
#include "game/characters/body_data.h"
#include "game/ui/save_data.h"

struct ShopItemData {
    int32_t ID = 0;  // equal to its position in the catalogue
    std::string ItemName;
    ShopItemType Type = ShopItemType::FREE;  // in the catalogue: what a new player's shop holds
    std::string Sprite;                      // the cell's picture
    int32_t Cost = 0;                        // coins
    engine::AssetRef<BodyData> Body;         // the body file: what the player wears (a data asset path)

    ShopItemData() = default;
    ShopItemData(const ShopItemData& Clone) = default;
    ShopItemData& operator=(const ShopItemData&) = default;
    ShopItemData(int32_t iD, std::string itemName, ShopItemType type, std::string sprite, int32_t cost)
        : ID(iD), ItemName(std::move(itemName)), Type(type), Sprite(std::move(sprite)), Cost(cost) {}

    static void DescribeFields(engine::RecordFields<ShopItemData>& f) {
        f.Add("ID", &ShopItemData::ID);
        f.Add("ItemName", &ShopItemData::ItemName);
        f.Add("Type", &ShopItemData::Type);
        f.Add("Sprite", &ShopItemData::Sprite);
        f.Add("Cost", &ShopItemData::Cost);
        f.Add("Body", &ShopItemData::Body);
    }
};

class ShopDataAsset {
public:
    static constexpr const char* kMenuPath = "Game Data/Shop Data";
    static constexpr const char* kDefaultFileName = "ShopDataAsset";

    std::vector<ShopItemData> ListItemData;

    // The editor calls this after every edit: each entry's ID is its position,
    // which everything else relies on.
    void OnEdited();

    static void DescribeFields(engine::RecordFields<ShopDataAsset>& f) {
        f.Add("ListItemData", &ShopDataAsset::ListItemData);
    }
};
