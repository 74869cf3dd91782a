/*
 * Keeps the saved shop record, the cells and the visible preview in step. On the first frame the
 * record is loaded and filled up to the catalogue's length, the cells are made and filled from
 * both, and the balance is shown. A body's ID is its index in the catalogue, the saved list, the
 * cells and the previews alike. The cells call back into ItemClick, BuyItemClick and
 * SelectItemClick; a purchase is paid for and saved first, then goes on through SelectItemClick,
 * which equips the body.
 */
#include "game/ui/ui_shop_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/paged_grid.h"
#include "engine/ui/ui_rect.h"
#include "game/characters/player_controller.h"
#include "game/match/game_manager.h"
#include "game/ui/audio_manager.h"
#include "game/ui/player_pref_manager.h"

namespace {

// The list's content area pages its cells when it is a paged grid.
engine::UIPagedGrid* PagesOf(const engine::Ref<engine::Transform>& content) {
    return content ? content->Object().GetComponent<engine::UIPagedGrid>() : nullptr;
}

}  // namespace

// The order matters: BuildList reads one saved state per body, which LoadSaveData makes sure of,
// and RefreshCoin goes over the cells that BuildList has made.
void UIShopController::OnFirstFrame() {
    LoadSaveData();
    BuildList();
    RefreshCoin();
}

void UIShopController::LoadSaveData() {
    const auto& catalogue = _shopDataAsset->ListItemData;
    _shopSaveData = PlayerPrefManager::GetShopData(GetWorld(), catalogue);
    // No list or an empty one is taken as a new player, who starts with the catalogue's states and
    // body 0 equipped.
    if (!_shopSaveData.ListShopItemSaveData || _shopSaveData.ListShopItemSaveData->empty()) {
        ShopSaveData fresh;
        fresh.EquipedID = 0;
        fresh.ListShopItemSaveData.emplace();
        for (const ShopItemData& entry : catalogue) fresh.ListShopItemSaveData->push_back({entry.ID, entry.Type});
        _shopSaveData = std::move(fresh);  // saved with the first equip
        return;
    }
    // Saved data from before the catalogue grew, or damaged: keep what it says
    // and fill the rest from the catalogue, so that no cell goes without a state.
    auto& saved = *_shopSaveData.ListShopItemSaveData;
    if (saved.size() < catalogue.size()) {
        engine::log::Warning("the saved shop knows " + std::to_string(saved.size()) + " of " +
                             std::to_string(catalogue.size()) + " bodies; the others start as the catalogue says");
        // Saved entries are matched by position, so the missing ones go on the end: with 5 saved
        // and 8 bodies, entries 5, 6 and 7 are added. A list longer than the catalogue is left as
        // it is.
        for (size_t i = saved.size(); i < catalogue.size(); ++i) saved.push_back({catalogue[i].ID, catalogue[i].Type});
    }
    if (_shopSaveData.EquipedID < 0 || _shopSaveData.EquipedID >= static_cast<int>(catalogue.size())) {
        engine::log::Warning("the saved shop equips body " + std::to_string(_shopSaveData.EquipedID) +
                             ", which the catalogue does not have; body 0 is equipped instead");
        _shopSaveData.EquipedID = 0;
    }
}

void UIShopController::BuildList() {
    const auto& catalogue = _shopDataAsset->ListItemData;
    // Cells already in the list are used first and only the shortfall is copied: with 3 cells and
    // 8 bodies, copies 3 to 7 are made.
    for (int i = static_cast<int>(ListShopItem.size()); i < static_cast<int>(catalogue.size()); ++i) {
        engine::Ref<engine::SceneObject> copy = engine::CopyTemplate(
            GetWorld(), _shopItemPrefab, _transfListItemContent ? &_transfListItemContent->Object() : nullptr);
        if (!copy) return;
        copy->SetName(copy->Name() + " " + std::to_string(i));  // "ShopItem 3": the autopilot finds cells by name
        // Added even if the copy has no ShopItem, so that later positions still equal their IDs; a
        // null cell is skipped wherever the list is walked.
        ListShopItem.emplace_back(copy->GetComponent<ShopItem>());
    }
    for (size_t i = 0; i < ListShopItem.size(); ++i) {
        if (!ListShopItem[i]) continue;
        if (i >= catalogue.size()) {  // a cell placed in the scene for a body the catalogue no longer has
            ListShopItem[i]->Object().SetActive(false);
            continue;
        }
        // A local copy takes the player's own state, which leaves the shared catalogue asset
        // unchanged.
        ShopItemData data(catalogue[i]);
        data.Type = (*_shopSaveData.ListShopItemSaveData)[i].Type;
        ListShopItem[i]->SetShopItemData(data);
        ListShopItem[i]->SetActionItem([this](int id) { ItemClick(id); }, [this](int id) { BuyItemClick(id); },
                                       [this](int id) { SelectItemClick(id); });
    }
    if (ShopItem* equipped = Cell(_shopSaveData.EquipedID)) equipped->ShopItemEquiped();
    ShowPreview(_shopSaveData.EquipedID);
    PageCells();
}

// The cells in the list's content area go into its pages, and the shop opens
// on the page of the equipped body.
void UIShopController::PageCells() {
    engine::UIPagedGrid* pages = PagesOf(_transfListItemContent);
    if (!pages) return;
    std::vector<engine::Ref<engine::UIRect>> cells;
    // Cells beyond the catalogue were hidden by BuildList and must not take up places in the
    // pages.
    const size_t bodies = std::min(ListShopItem.size(), _shopDataAsset->ListItemData.size());
    // Only direct children of the grid are paged; a cell placed elsewhere in the scene is left
    // out.
    for (size_t i = 0; i < bodies; ++i)
        if (ListShopItem[i] && ListShopItem[i]->Object().Parent() == &pages->Object())
            cells.emplace_back(ListShopItem[i]->GetComponent<engine::UIRect>());
    pages->SetCells(std::move(cells));
    if (ShopItem* equipped = Cell(_shopSaveData.EquipedID)) pages->ShowPageOf(equipped->Object());
}

// Null stands both for an ID out of range and for an empty place in the list, so callers have one
// check to make.
ShopItem* UIShopController::Cell(int id) const {
    if (id < 0 || id >= static_cast<int>(ListShopItem.size())) return nullptr;
    return ListShopItem[static_cast<size_t>(id)].Get();
}

// Once this has returned false the cell is known to exist, which is why the click handlers use
// Cell(id) without a check of their own.
bool UIShopController::IsLocked(int id) const {
    ShopItem* cell = Cell(id);
    return !cell || cell->GetShopItemData().Type == ShopItemType::LOCK;  // no such cell: refused like a lock
}

void UIShopController::ShowPreview(int id) {
    // An ID without a preview leaves the old preview, its name and the index as they were.
    if (!_transfCharacterBody || id < 0 || id >= _transfCharacterBody->ChildCount()) return;
    if (_indexShopItemSelected >= 0 && _indexShopItemSelected < _transfCharacterBody->ChildCount())
        _transfCharacterBody->GetChild(_indexShopItemSelected).Object().SetActive(false);
    // Shown after the old one is hidden: when id is the preview already showing, the other order
    // would leave none visible.
    _transfCharacterBody->GetChild(id).Object().SetActive(true);
    _indexShopItemSelected = id;
    if (ShopItem* cell = Cell(id)) _textShopItemName->SetText(cell->GetShopItemData().ItemName);
}

// Has to run after each change of the balance, because the cells are told the new amount here.
void UIShopController::RefreshCoin() {
    const int coin = PlayerPrefManager::Coin(GetWorld());
    _textCoin->SetText(std::to_string(coin));
    for (auto& cell : ListShopItem)
        if (cell) cell->SetShopItemIsAvailable(coin);
}

void UIShopController::ItemClick(int id) {
    if (IsLocked(id)) return;
    // Must come before ShowPreview, which overwrites the index that says which cell was selected.
    if (ShopItem* previewed = Cell(_indexShopItemSelected)) previewed->ShopItemUnSelect();
    Cell(id)->ShopItemSelect();
    ShowPreview(id);
}

void UIShopController::BuyItemClick(int id) {
    AudioManager::PlayBtnClickSound(GetWorld());
    if (IsLocked(id)) return;
    ShopItem& cell = *Cell(id);
    const int cost = cell.GetShopItemData().Cost;
    const int coin = PlayerPrefManager::Coin(GetWorld());
    // An exact balance is enough: 100 coins buy a body that costs 100 and leave 0, while 99 end
    // here with nothing changed.
    if (coin < cost) return;
    // The coins and the body are saved in one commit, before the equip saves again.
    (*_shopSaveData.ListShopItemSaveData)[static_cast<size_t>(id)].Type = ShopItemType::FREE;
    PlayerPrefManager::SetCoinAndShopData(GetWorld(), coin - cost, _shopSaveData);
    // The state is held in the record and in the cell's data. IsLocked reads the cell's, so it has
    // to follow the record.
    ShopItemData data = cell.GetShopItemData();
    data.Type = ShopItemType::FREE;
    cell.SetShopItemData(data);
    SelectItemClick(id);
    RefreshCoin();
}

void UIShopController::SelectItemClick(int id) {
    AudioManager::PlayBtnClickSound(GetWorld());
    if (IsLocked(id)) return;
    // Needs the old EquipedID, so it runs before the new one is stored. If id is already equipped,
    // its mark is taken off and put back.
    if (ShopItem* equipped = Cell(_shopSaveData.EquipedID)) equipped->ShopItemUnequiped();
    Cell(id)->ShopItemEquiped();
    _shopSaveData.EquipedID = id;
    PlayerPrefManager::SetShopData(GetWorld(), _shopSaveData);
    ShowPreview(id);
    // Without a GameManager or a player the choice is only saved.
    if (auto gm = GameManager::Instance(GetWorld()))
        if (gm->PlayerCtrl()) gm->PlayerCtrl()->SetNPCBody(id);
}

void UIShopController::btnPreviousPage_Click() {
    AudioManager::PlayBtnClickSound(GetWorld());
    if (engine::UIPagedGrid* pages = PagesOf(_transfListItemContent)) pages->PreviousPage();
}

void UIShopController::btnNextPage_Click() {
    AudioManager::PlayBtnClickSound(GetWorld());
    if (engine::UIPagedGrid* pages = PagesOf(_transfListItemContent)) pages->NextPage();
}

// Only hides the screen; purchases and equips were saved as they happened.
void UIShopController::btnBack_Click() {
    AudioManager::PlayBtnClickSound(GetWorld());
    Object().SetActive(false);
}
