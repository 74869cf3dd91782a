#include "game/characters/catalogue_bodies.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/characters/body_model.h"

void CatalogueBodies::OnCreate() {
    if (!_shopDataAsset) {
        engine::log::Error("CatalogueBodies on '" + Object().Path() + "' names no shop catalogue (_shopDataAsset)");
        return;
    }
    const auto& catalogue = _shopDataAsset->ListItemData;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const ShopItemData& entry = catalogue[i];
        // Every entry gets its place, so that a body's number stays its catalogue position.
        const std::string name = entry.Body ? entry.Body->Name : entry.ItemName;
        engine::SceneObject& body = GetWorld().CreateObject(name, &Object());
        body.SetSiblingIndex(static_cast<int>(i));
        body.SetActive(i == 0);  // before the model is on it: a hidden body builds when first shown
        if (!entry.Body) {
            engine::log::Error(_shopDataAsset.Path() + ": entry " + std::to_string(i) + " '" + entry.ItemName +
                               "' names no body file (Body): '" + body.Path() + "' stays bare");
            continue;
        }
        auto model = std::make_unique<BodyModel>();
        model->SetBody(entry.Body);
        body.AttachComponent(std::move(model));
    }
}
