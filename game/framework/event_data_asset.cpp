#include "game/framework/event_data_asset.h"

#include <map>
#include <set>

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

namespace {

// Walking the list in order, every later item that has the current item's name
// gets the suffix 0, 1, 2... A renamed item can match a later one again, as in
// the plain pairwise loop this gives the same names as; the items are kept in
// buckets by their current name, so that a long list does not take quadratic time.
template <class Item>
void NumberRepeatedNames(std::vector<Item>& items, std::string Item::*name) {
    std::map<std::string, std::set<size_t>> byName;
    for (size_t i = 0; i < items.size(); ++i) byName[items[i].*name].insert(i);
    for (size_t i = 0; i < items.size(); ++i) {
        auto bucket = byName.find(items[i].*name);
        // Every item before i has left its bucket already: the rest come after i.
        std::set<size_t> repeats = std::move(bucket->second);
        byName.erase(bucket);
        repeats.erase(i);
        int count = 0;
        for (size_t j : repeats) {
            items[j].*name += std::to_string(count++);
            byName[items[j].*name].insert(j);
        }
    }
}

}  // namespace

void EventDataAsset::CheckAndChangeDuplicateNameEvent() {
    NumberRepeatedNames(ListEvents, &EventContent::EventName);
    for (size_t e = 0; e < ListEvents.size(); ++e) CheckAndChangeDuplicateNameParam(static_cast<int>(e));
}

void EventDataAsset::CheckAndChangeDuplicateNameParam(int indexEvent) {
    NumberRepeatedNames(ListEvents[static_cast<size_t>(indexEvent)].ListParams, &EventParam::ParamName);
}

void CreateClassEventWithData::CreateWithData(const EventDataAsset*) { engine::log::Info("Creating Class With Data"); }

}  // namespace Vela::SDK::Analytic
