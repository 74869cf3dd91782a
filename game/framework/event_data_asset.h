#pragma once
// The analytics event catalogue that designers edit: events with typed
// parameters. Every edit cleans the names down to word characters and gives
// repeated names numeric suffixes. The game sends no analytics itself.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/type_info.h"
#include "engine/io/fields.h"

namespace Vela::SDK::Analytic {

enum class EventParamType : int32_t { STRING = 0, LONG = 1, DOUBLE = 2 };

struct EventParam {
    std::string ParamName;
    EventParamType ParamType = EventParamType::STRING;

    static void DescribeFields(engine::RecordFields<EventParam>& f) {
        f.Add("ParamName", &EventParam::ParamName);
        f.Add("ParamType", &EventParam::ParamType);
    }
};

struct EventContent {
    std::string EventName;
    std::vector<EventParam> ListParams;

    static void DescribeFields(engine::RecordFields<EventContent>& f) {
        f.Add("EventName", &EventContent::EventName);
        f.Add("ListParams", &EventContent::ListParams);
    }
};

class EventDataAsset {
public:
    // Where the editor's asset menu offers it, and the name a new one gets.
    static constexpr const char* kMenuPath = "Firebase Data/Event Data";
    static constexpr const char* kDefaultFileName = "EventDataAsset";

    std::vector<EventContent> ListEvents;

    // The editor calls this after every edit of the asset.
    void OnEdited();

    static void DescribeFields(engine::RecordFields<EventDataAsset>& f) {
        f.Add("ListEvents", &EventDataAsset::ListEvents);
    }

private:
    void CheckAllNameContainSp();
    void CheckAndChangeDuplicateNameEvent();
    void CheckAndChangeDuplicateNameParam(int indexEvent);
};

class CreateClassEventWithData {
public:
    static void CreateWithData(const EventDataAsset* data);
};

}  // namespace Vela::SDK::Analytic

ENGINE_DESCRIBE_ENUM(Vela::SDK::Analytic::EventParamType, STRING, LONG, DOUBLE)
