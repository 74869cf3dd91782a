/*
 * Makes one preview per catalogue entry when the component is created, and logs an error and makes
 * none if an asset is not set.
 */
#include "game/ui/shop_previews.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_graphic.h"

void ShopPreviews::OnCreate() {
    if (!_shopDataAsset || !_previewPrefab) {
        engine::log::Error("ShopPreviews on '" + Object().Path() + "' needs _shopDataAsset and _previewPrefab");
        return;
    }
    const auto& catalogue = _shopDataAsset->ListItemData;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        engine::Ref<engine::SceneObject> preview = engine::CopyTemplate(GetWorld(), _previewPrefab, &Object());
        if (!preview) return;
        preview->SetName(catalogue[i].ItemName);
        // UIShopController::ShowPreview picks a child by the body's ID, so child order must follow
        // the catalogue.
        preview->SetSiblingIndex(static_cast<int>(i));
        if (auto* image = preview->GetComponent<engine::UIImage>()) image->SetSprite(catalogue[i].Sprite);
        preview->SetActive(i == 0);
    }
}
