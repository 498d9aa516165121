// The settings dialog the program opens with.
#pragma once

#include "core/settings.h"
#include "platform/dialog.h"

// Control ids of the dialog.
constexpr int kStartButton = 1007;
constexpr int kCancelButton = 1008;
constexpr int kResolutionBox = 1009;
constexpr int kWindowedBox = 1010;
constexpr int kVsyncBox = 1011;
constexpr int kSpeedUpBox = 1012;
constexpr int kSoundPostFxBox = 1013;
constexpr int kSaveSoundtrackBox = 1014;

extern const DialogTemplate kSettingsDialog;  // dialog 103

// Shows the dialog; Start runs the show from inside its handler. Returns
// the dialog's result, or -1 when there is no window system.
int RunSettingsDialog();

// What the show Start ran returned (RunShow's exit code); 0 when the dialog
// was cancelled.
int LastShowResult();

// What Start runs once the dialog is hidden (RunShow unless replaced, which
// tests do); null restores RunShow.
using ShowRunner = int (*)(const DemoSettings& settings);
void SetShowRunner(ShowRunner runner);
