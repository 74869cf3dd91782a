#pragma once
// The subcommands of hideseek. Each returns the process exit status.

#include "app/command_line.h"

namespace app {

int RunHeadlessCommand(Args& args);
int RunWindowCommand(Args& args);
int RunPrefsCommand(Args& args);
int RunAssetCommand(Args& args);
int RunSoundCommand(Args& args);
int RunLevelCommand(Args& args);
int RunSimCommand(Args& args);
int RunSoakCommand(Args& args);
void PrintUsage();

}  // namespace app
