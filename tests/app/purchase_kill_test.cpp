// The game killed (SIGKILL) at random moments while it buys bodies and changes
// settings through its screens: afterwards the saved coins and the saved bodies
// always agree (every coin spent bought a body the player owns, and no body came
// for free), and the settings read as a record the game saved.
//
// CI runs 30 rounds; HIDESEEK_KILL_ROUNDS=1000 runs more (docs/saved-data.md):
//     HIDESEEK_KILL_ROUNDS=1000 build/hideseek-tests --gtest_filter='PurchaseKill*'

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/core/log.h"
#include "engine/io/data_asset.h"
#include "engine/prefs/preference_store.h"
#include "game/ui/player_pref_manager.h"
#include "game/ui/shop_data.h"
#include "tests/support/command_test.h"
#include "tests/support/test_world.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int Rounds() {
    const char* env = std::getenv("HIDESEEK_KILL_ROUNDS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 30;
}

long WalSize(const std::string& prefs) {
    struct stat st {};
    return ::stat((prefs + "-wal").c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

class PurchaseKill : public test::CommandTest {
protected:
    // Three purchases (1200 + 2500 + 3000 of the 9999 coins a new player has), an
    // equip and four settings changes, each through the screens' own buttons.
    pid_t StartBuying() {
        std::vector<std::string> args = {HIDESEEK_BINARY, "--headless", "--level", "0",     "--mode",
                                         "hider",         "--seed",     "5",       "--quiet", "--prefs",
                                         prefs,           "--shop",     "buy:3",   "--settings", "music",
                                         "--shop",        "buy:2",      "--settings", "joystick:0.5", "--shop",
                                         "buy:4",         "--settings", "sound",   "--shop",  "select:0",
                                         "--settings",    "music"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = -1;
        EXPECT_EQ(posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&quiet);
        return child;
    }

    // Kills the child a random moment after its first purchase began to be written.
    // The start-up writes the level first: one page added to the store's log (the
    // log starts with a header of 32 bytes, and each page comes with 24 bytes of
    // its own). The purchases and settings changes then take a few milliseconds.
    bool KillDuringPurchases(pid_t child, std::mt19937& rng) {
        constexpr long kSecondPageBegun = 32 + 4096 + 24;
        const auto giveUp = Clock::now() + std::chrono::seconds(20);
        int status = 0;
        while (WalSize(prefs) <= kSecondPageBegun && Clock::now() < giveUp)
            if (::waitpid(child, &status, WNOHANG) == child) return false;  // it ended first
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 5000)(rng)));
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status);
    }
};

TEST_F(PurchaseKill, CoinsAndBodiesAlwaysAgreeWhereverThePurchaseIsKilled) {
    engine::log::SetStderrEnabled(false);
    ShopDataAsset catalogue;
    std::string error;
    ASSERT_TRUE(engine::LoadContentDataAsset(engine::Content(test::ShippedContentRoot()), "assets/shop.json", catalogue, error))
        << error;
    constexpr int kCoins = 9999;

    std::mt19937 rng(1616);
    const int rounds = Rounds();
    int killed = 0, midPurchases = 0, split = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        {
            auto store = engine::PreferenceStore::Open(prefs);  // a new player, as the first start leaves him
            ASSERT_TRUE(store->SetInt(PlayerPrefManager::KEY_COIN, kCoins));
        }
        const pid_t child = StartBuying();
        ASSERT_GT(child, 0);
        killed += KillDuringPurchases(child, rng);

        auto store = engine::PreferenceStore::Open(prefs);
        ASSERT_EQ(store->IntegrityReport(), "ok");
        ASSERT_TRUE(store->SetAsidePath().empty());
        engine::World reader;
        engine::InstallPreferences(reader, store.get());
        engine::LogCapture logs;
        const int coins = PlayerPrefManager::Coin(reader);
        const ShopSaveData shop = PlayerPrefManager::GetShopData(reader);
        PlayerPrefManager::GetSettingData(reader);
        EXPECT_TRUE(logs.Lines().empty()) << "every record reads as the game saved it: " << logs.Lines()[0].text;

        int spent = 0, bought = 0;
        if (shop.ListShopItemSaveData)
            for (size_t id = 0; id < catalogue.ListItemData.size(); ++id)
                if (catalogue.ListItemData[id].Type == ShopItemType::BUY &&
                    (*shop.ListShopItemSaveData)[id].Type == ShopItemType::FREE) {
                    spent += catalogue.ListItemData[id].Cost;
                    ++bought;
                }
        if (coins != kCoins - spent) {
            ++split;
            ADD_FAILURE() << coins << " coins left, but the bodies owned cost " << spent;
        }
        midPurchases += bought == 1 || bought == 2;
    }
    std::printf("[ FIGURES  ] %d rounds, %d killed, %d killed between the first and the last purchase, %d split purchases\n",
                rounds, killed, midPurchases, split);
    EXPECT_EQ(split, 0);
    // The kills must land among the purchases, or the test proves nothing.
    EXPECT_GE(midPurchases, rounds / 4);
}

}  // namespace
