#include "game/framework/event_data_asset.h"

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace Vela::SDK::Analytic {

void EventDataAsset::OnEdited() {
    CheckAllNameContainSp();
    CheckAndChangeDuplicateNameEvent();
}

void EventDataAsset::CheckAllNameContainSp() {
    for (EventContent& e : ListEvents) {
        e.EventName = engine::RemoveNonWordCharacters(e.EventName);
        for (EventParam& p : e.ListParams) p.ParamName = engine::RemoveNonWordCharacters(p.ParamName);
    }
}

void EventDataAsset::CheckAndChangeDuplicateNameEvent() {
    for (size_t e = 0; e < ListEvents.size(); ++e) {
        int count = 0;
        for (size_t j = e + 1; j < ListEvents.size(); ++j)
            if (ListEvents[j].EventName == ListEvents[e].EventName) ListEvents[j].EventName += std::to_string(count++);
        CheckAndChangeDuplicateNameParam(static_cast<int>(e));
    }
}

void EventDataAsset::CheckAndChangeDuplicateNameParam(int indexEvent) {
    std::vector<EventParam>& params = ListEvents[static_cast<size_t>(indexEvent)].ListParams;
    for (size_t p = 0; p < params.size(); ++p) {
        int count = 0;
        for (size_t q = p + 1; q < params.size(); ++q)
            if (params[q].ParamName == params[p].ParamName) params[q].ParamName += std::to_string(count++);
    }
}

void CreateClassEventWithData::CreateWithData(const EventDataAsset*) { engine::log::Info("Creating Class With Data"); }

}  // namespace Vela::SDK::Analytic
