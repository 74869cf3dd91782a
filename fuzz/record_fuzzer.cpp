// fuzz-record: arbitrary JSON text read by the record serializer into each record
// the game saves or writes back (the saved settings and shop, and the data assets
// the tools rewrite). A refused text leaves the record as it was; a record that
// was read writes out and reads back to the same value.

#include <string>

#include "engine/io/record_json.h"
#include "fuzz/fuzz_support.h"
#include "game/characters/body_data.h"
#include "game/framework/event_data_asset.h"
#include "game/ui/save_data.h"
#include "game/ui/shop_data.h"

namespace {

const bool kQuiet = fuzz::QuietLogs();

template <class Record>
void CheckRoundTrip(std::string_view text, const Record& defaults, const char* name) {
    Record record = defaults;
    const std::string before = engine::WriteRecordJson(record);
    std::string error;
    if (!engine::ReadRecordJson(text, record, error)) {
        fuzz::Expect(!error.empty(), std::string(name) + ": refused without a message");
        fuzz::Expect(engine::WriteRecordJson(record) == before, std::string(name) + ": a refused text changed the record");
        return;
    }
    const std::string written = engine::WriteRecordJson(record);
    Record back = defaults;
    std::string backError;
    fuzz::Expect(engine::ReadRecordJson(written, back, backError),
                 std::string(name) + ": its own text does not read back (" + backError + "): " + written);
    const std::string rewritten = engine::WriteRecordJson(back);
    fuzz::Expect(rewritten == written, std::string(name) + ": the round trip changed it:\n  " + written + "\n  " + rewritten);
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return fuzz::MutateJson(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kQuiet;
    const std::string_view text = fuzz::AsText(data, size);
    // The saved records, with the defaults the saved-data manager starts from.
    CheckRoundTrip(text, SettingSaveData(0, true, true), "SettingSaveData");
    CheckRoundTrip(text, ShopSaveData(), "ShopSaveData");
    CheckRoundTrip(text, ShopItemSaveData(), "ShopItemSaveData");
    // The data assets, which the tools write back after each edit.
    CheckRoundTrip(text, ShopDataAsset(), "ShopDataAsset");
    CheckRoundTrip(text, BodyData(), "BodyData");
    CheckRoundTrip(text, Vela::SDK::Analytic::EventDataAsset(), "EventDataAsset");
    return 0;
}
