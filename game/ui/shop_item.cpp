/*
 * Draws one shop cell from its own copy of a catalogue record and passes clicks on as that
 * record's ID. SetShopItemData redraws the cell and sets the mark and the buttons' visibility
 * anew, so ShopItemEquiped has to be called after it. A click changes nothing in the cell by
 * itself.
 */
#include "game/ui/shop_item.h"

#include "engine/core/scene_object.h"

void ShopItem::SetActionItem(Action ItemClick, Action BuyItemClick, Action SelectItemClick) {
    _actItemClick_Callback = std::move(ItemClick);
    _actBuyItemClick_Callback = std::move(BuyItemClick);
    _actSelectItemClick_Callback = std::move(SelectItemClick);
}

void ShopItem::SetShopItemData(const ShopItemData& shopItemData) {
    _shopItemData = shopItemData;
    ShowData();
}

void ShopItem::ShowData() {
    _textCostShopItem->SetText(std::to_string(_shopItemData.Cost));
    // Every state sets all of these parts, so a redrawn cell keeps nothing from its former state.
    // The background is left to the select methods.
    const auto show = [&](const std::string& sprite, bool lock, bool buy, bool select, bool mark, const char* text) {
        _imgShopItem->SetSprite(sprite);
        _gobjShopItemLock->SetActive(lock);
        _btnBuyShopItem->Object().SetActive(buy);
        _btnSelectShopItem->Object().SetActive(select);
        _btnShopItemEquiped->SetActive(mark);
        _textShopItemEquiped->SetText(text);
    };
    switch (_shopItemData.Type) {
        // The mark is hidden but its text is already set, so ShopItemEquiped only has to switch it
        // on.
        case ShopItemType::FREE: show(_shopItemData.Sprite, false, false, true, false, "EQUIPED"); break;
        case ShopItemType::BUY: show(_shopItemData.Sprite, false, true, false, false, "EQUIPED"); break;
        // The mark serves as the lock's label here, and a common picture stands in for the body's
        // own.
        case ShopItemType::LOCK: show(_spriteShopItemIsLock, true, false, false, true, "LOCK"); break;
    }
}

void ShopItem::ShopItemSelect() { _imgShopItemBackground->SetSprite(_spriteShopItemBackSelected); }
void ShopItem::ShopItemUnSelect() { _imgShopItemBackground->SetSprite(_spriteShopItemBack); }

void ShopItem::ShopItemEquiped() {
    ShopItemSelect();
    _btnShopItemEquiped->SetActive(true);
    _btnSelectShopItem->Object().SetActive(false);
}

// Meant for a FREE cell: it shows the select button whatever the Type, and on a LOCK cell it would
// hide the label.
void ShopItem::ShopItemUnequiped() {
    ShopItemUnSelect();
    _btnShopItemEquiped->SetActive(false);
    _btnSelectShopItem->Object().SetActive(true);
}

void ShopItem::SetShopItemIsAvailable(int coin) {
    // The price itself is enough: at Cost 100, 100 coins enable the button and 99 do not.
    if (_shopItemData.Type == ShopItemType::BUY) _btnBuyShopItem->SetUsable(coin >= _shopItemData.Cost);
}

void ShopItem::ShopItem_Click() {
    if (_actItemClick_Callback) _actItemClick_Callback(_shopItemData.ID);
}
void ShopItem::BtnBuyShopItem_Click() {
    if (_actBuyItemClick_Callback) _actBuyItemClick_Callback(_shopItemData.ID);
}
void ShopItem::BtnSelectShopItem_Click() {
    if (_actSelectItemClick_Callback) _actSelectItemClick_Callback(_shopItemData.ID);
}
