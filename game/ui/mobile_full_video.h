#pragma once
// The interstitial ad wrapper. Until the ad network comes, it records what it
// was asked to show.

#include "engine/core/component.h"
#include "engine/core/ref.h"

class MobileFullVideo : public engine::Component {
public:
    static inline engine::Ref<MobileFullVideo> instance;

    void ShowFullNormal();
    int ShowRequests() const { return showRequests_; }

protected:
    void OnCreate() override;

private:
    int showRequests_ = 0;
};
