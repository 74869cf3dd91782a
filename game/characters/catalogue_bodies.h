#pragma once
// Fills a body container with one body a shop entry, in catalogue order, each
// from the body file its entry names, before the container's own children (the
// shadow stays last); the first is shown. The player wears the shop's bodies
// this way, so a body added to the catalogue is one the player can wear, with
// no change to the character.

#include "engine/core/component.h"
#include "engine/io/data_asset.h"
#include "engine/io/fields.h"
#include "game/ui/shop_data.h"

class CatalogueBodies : public engine::Component {
public:
    static void DescribeFields(engine::RecordFields<CatalogueBodies>& f) {
        f.Add("_shopDataAsset", &CatalogueBodies::_shopDataAsset);
    }

protected:
    void OnCreate() override;

private:
    engine::AssetRef<ShopDataAsset> _shopDataAsset;
};
