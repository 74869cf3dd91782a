#pragma once
// Fills the shop's preview container with one preview a shop entry, in
// catalogue order: a copy of the preview template showing the entry's picture,
// named after it; the first is shown. So a body added to the catalogue has its
// preview with no change to the screens.

#include "engine/core/component.h"
#include "engine/io/data_asset.h"
#include "engine/io/fields.h"
#include "engine/io/template.h"
#include "game/ui/shop_data.h"

class ShopPreviews : public engine::Component {
public:
    static void DescribeFields(engine::RecordFields<ShopPreviews>& f) {
        f.Add("_shopDataAsset", &ShopPreviews::_shopDataAsset);
        f.Add("_previewPrefab", &ShopPreviews::_previewPrefab);
    }

protected:
    void OnCreate() override;

private:
    engine::AssetRef<ShopDataAsset> _shopDataAsset;
    engine::TemplateRef _previewPrefab;  // a UIImage on its root takes the entry's picture
};
