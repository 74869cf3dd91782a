/*
 * Ties a shop cell's scene parts to its behaviour. The parts and sprite names are described as
 * fields and the click methods as named methods, while the record and the three actions are handed
 * in by code. The record decides how the cell is drawn, and its ID is what each action receives.
 */
#pragma once
// One cell of the shop's list: a body's picture, price, and its buy or select
// button, or the lock.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/io/component_registry.h"
#include "engine/io/fields.h"
#include "engine/ui/controls.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_graphic.h"
#include "game/ui/shop_data.h"

class ShopItem : public engine::Component {
public:
    using Action = std::function<void(int)>;

    // Refers to the cell's own copy, so the next SetShopItemData changes what the reference shows;
    // copy it to keep the old values.
    const ShopItemData& GetShopItemData() const { return _shopItemData; }
    // Replaces all three actions together; an empty one makes its click do nothing.
    void SetActionItem(Action ItemClick, Action BuyItemClick, Action SelectItemClick);
    // Draws at once, so the parts have to be set by then.
    void SetShopItemData(const ShopItemData& shopItemData);
    void ShopItemSelect();
    void ShopItemUnSelect();
    // Includes ShopItemSelect, and ShopItemUnequiped likewise includes ShopItemUnSelect, so
    // equipping also changes the background.
    void ShopItemEquiped();
    void ShopItemUnequiped();
    // Compares once and keeps no balance, so it has to be called again whenever the coins or the
    // record change.
    void SetShopItemIsAvailable(int coin);

    void ShopItem_Click();
    void BtnBuyShopItem_Click();
    void BtnSelectShopItem_Click();

    // The record and the actions are left out, as they are set at run time. Each name is plain
    // text: renaming a member does not rename it here.
    static void DescribeFields(engine::RecordFields<ShopItem>& f) {
        f.Add("_imgShopItem", &ShopItem::_imgShopItem);
        f.Add("_imgShopItemBackground", &ShopItem::_imgShopItemBackground);
        f.Add("_gobjShopItemLock", &ShopItem::_gobjShopItemLock);
        f.Add("_btnBuyShopItem", &ShopItem::_btnBuyShopItem);
        f.Add("_btnSelectShopItem", &ShopItem::_btnSelectShopItem);
        f.Add("_btnShopItemEquiped", &ShopItem::_btnShopItemEquiped);
        f.Add("_textShopItemEquiped", &ShopItem::_textShopItemEquiped);
        f.Add("_textCostShopItem", &ShopItem::_textCostShopItem);
        f.Add("_spriteShopItemBack", &ShopItem::_spriteShopItemBack);
        f.Add("_spriteShopItemBackSelected", &ShopItem::_spriteShopItemBackSelected);
        f.Add("_spriteShopItemIsLock", &ShopItem::_spriteShopItemIsLock);
    }
    static void DescribeMethods(engine::MethodTable<ShopItem>& m) {
        m.Add("ShopItem_Click", &ShopItem::ShopItem_Click);
        m.Add("BtnBuyShopItem_Click", &ShopItem::BtnBuyShopItem_Click);
        m.Add("BtnSelectShopItem_Click", &ShopItem::BtnSelectShopItem_Click);
    }

private:
    void ShowData();

    // A copy: later changes to the catalogue reach the cell only through SetShopItemData.
    ShopItemData _shopItemData;
    Action _actItemClick_Callback;
    Action _actBuyItemClick_Callback;
    Action _actSelectItemClick_Callback;
    // ShowData and the select methods use these parts without testing them first.
    engine::Ref<engine::UIImage> _imgShopItem;
    engine::Ref<engine::UIImage> _imgShopItemBackground;
    engine::Ref<engine::SceneObject> _gobjShopItemLock;
    engine::Ref<engine::UIButton> _btnBuyShopItem;
    engine::Ref<engine::UIButton> _btnSelectShopItem;
    // A plain scene object despite its prefix, so it is switched directly and not through
    // Object(); it carries both the equipped mark and the lock's label.
    engine::Ref<engine::SceneObject> _btnShopItemEquiped;
    engine::Ref<engine::TextLabel> _textShopItemEquiped;
    engine::Ref<engine::TextLabel> _textCostShopItem;
    std::string _spriteShopItemBack;
    std::string _spriteShopItemBackSelected;
    // Shown in place of the record's Sprite while the Type is LOCK.
    std::string _spriteShopItemIsLock;
};
