/*
 * Runs the asset verbs validate and new by looking a type up in the global data asset registry and
 * calling the function that type supplies. Validate finds its type by name, new by menu path.
 * Mistakes in the words throw UsageError, while a file that fails its check or cannot be made is
 * reported on stderr with status 1. The registry has to be filled before this runs, or the lookups
 * find nothing.
 */
#include <cstdio>
#include <filesystem>

#include "app/commands.h"
#include "engine/io/data_asset_registry.h"

namespace app {

int RunAssetCommand(Args& args) {
    if (args.Empty()) throw UsageError{"asset needs validate FILE or new MENU_PATH [DIR]"};
    const std::string verb = args.Take();
    const auto& registry = engine::DataAssetRegistry::Global();
    if (verb == "validate") {
        if (args.Empty()) throw UsageError{"asset validate needs a FILE"};
        const std::string file = args.Take();
        std::string typeName = "EventDataAsset";
        while (!args.Empty()) {
            const std::string flag = args.Take();
            // The values of --prefs and --content are taken and dropped, so that they are not read
            // as flags themselves.
            if (flag == "--type")
                typeName = args.TakeValue(flag);
            else if (flag == "--prefs" || flag == "--content")
                args.TakeValue(flag);
            else
                throw UsageError{"unknown option '" + flag + "'"};
        }
        const engine::DataAssetType* type = registry.Find(typeName);
        if (!type) throw UsageError{"no data asset type '" + typeName + "'"};
        std::string error;
        if (!type->validateFile(file, error)) {
            std::fprintf(stderr, "hideseek: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s checked and written back\n", file.c_str());
        return 0;
    }
    if (verb == "new") {
        if (args.Empty()) throw UsageError{"asset new needs a MENU_PATH such as \"Firebase Data/Event Data\""};
        const std::string menu = args.Take();
        const std::string dir = args.Empty() ? "." : args.Take();
        if (!args.Empty()) throw UsageError{"asset new takes MENU_PATH and an optional DIR"};
        const engine::DataAssetType* type = registry.FindByMenu(menu);
        if (!type) {
            std::string known;
            // Puts a comma before each entry but the first, so two types read as "A", "B".
            for (const auto* t : registry.All()) known += (known.empty() ? "" : ", ") + ("\"" + t->menuPath + "\"");
            throw UsageError{"the asset menu has no \"" + menu + "\" (it has " + known + ")"};
        }
        // The type supplies the file name and DIR only the place: a default name of Foo with no
        // DIR gives ./Foo.json.
        const std::filesystem::path file = std::filesystem::path(dir) / (type->defaultFileName + ".json");
        std::error_code ec;
        // An existing file ends the command before createFile is reached. With ec passed, a path
        // that cannot be examined counts as absent instead of throwing.
        if (std::filesystem::exists(file, ec)) {
            std::fprintf(stderr, "hideseek: %s exists already\n", file.string().c_str());
            return 1;
        }
        std::string error;
        if (!type->createFile(file.string(), error)) {
            std::fprintf(stderr, "hideseek: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s created\n", file.string().c_str());
        return 0;
    }
    throw UsageError{"asset needs validate FILE or new MENU_PATH [DIR]"};
}

}  // namespace app
