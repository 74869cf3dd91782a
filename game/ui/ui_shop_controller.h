/*
 * Holds the state of the shop screen: the working copy of the saved record, the cells and the
 * index of the visible preview. The cells reach the three handlers that take an ID through
 * callbacks set in BuildList, while the page and back buttons are registered by name in
 * DescribeMethods. The record and the cells are ready for use once OnFirstFrame has run.
 */
#pragma once
// The shop screen: one cell per body of the catalogue, a preview of one body
// with its name, and the coin balance. Bodies are bought with coins and equipped;
// equipping saves the shop record and dresses the player at once.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/component_registry.h"
#include "engine/io/data_asset.h"
#include "engine/io/fields.h"
#include "engine/io/template.h"
#include "engine/ui/text_label.h"
#include "game/ui/save_data.h"
#include "game/ui/shop_data.h"
#include "game/ui/shop_item.h"

class UIShopController : public engine::Component {
public:
    // Position is the body's ID. It may start with cells placed in the scene, and an entry may be
    // null.
    std::vector<engine::Ref<ShopItem>> ListShopItem;

    void ItemClick(int id);
    void BuyItemClick(int id);
    void SelectItemClick(int id);
    void btnPreviousPage_Click();
    void btnNextPage_Click();
    void btnBack_Click();

    // Read-only views for tests and the autopilot.
    int IndexShopItemSelected() const { return _indexShopItemSelected; }
    const ShopSaveData& SaveData() const { return _shopSaveData; }
    const engine::AssetRef<ShopDataAsset>& Catalogue() const { return _shopDataAsset; }

    static void DescribeFields(engine::RecordFields<UIShopController>& f) {
        f.Add("_shopDataAsset", &UIShopController::_shopDataAsset);
        f.Add("_textCoin", &UIShopController::_textCoin);
        f.Add("_textShopItemName", &UIShopController::_textShopItemName);
        f.Add("_transfListItemContent", &UIShopController::_transfListItemContent);
        f.Add("_shopItemPrefab", &UIShopController::_shopItemPrefab);
        f.Add("ListShopItem", &UIShopController::ListShopItem);
        f.Add("_transfCharacterBody", &UIShopController::_transfCharacterBody);
    }
    static void DescribeMethods(engine::MethodTable<UIShopController>& m) {
        m.Add("btnPreviousPage_Click", &UIShopController::btnPreviousPage_Click);
        m.Add("btnNextPage_Click", &UIShopController::btnNextPage_Click);
        m.Add("btnBack_Click", &UIShopController::btnBack_Click);
    }

protected:
    void OnFirstFrame() override;

private:
    void LoadSaveData();
    void BuildList();
    void PageCells();
    void ShowPreview(int id);
    void RefreshCoin();
    ShopItem* Cell(int id) const;
    bool IsLocked(int id) const;

    engine::AssetRef<ShopDataAsset> _shopDataAsset;
    // After LoadSaveData its list has at least one entry per catalogue body, which lets BuildList
    // and BuyItemClick index it directly.
    ShopSaveData _shopSaveData;
    engine::Ref<engine::TextLabel> _textCoin;
    engine::Ref<engine::TextLabel> _textShopItemName;
    engine::Ref<engine::Transform> _transfListItemContent;
    engine::TemplateRef _shopItemPrefab;
    // The body being previewed, which can differ from the equipped one after ItemClick. It starts
    // at 0 to match ShopPreviews, which leaves its first preview active.
    int _indexShopItemSelected = 0;
    engine::Ref<engine::Transform> _transfCharacterBody;
};
