// The "capture" command's one outside hook.
#pragma once

// Called after every frame a capture writes, with the number written so
// far, and with 0 once the content is built, before the first (tests
// interrupt a capture from here); null removes it.
using CaptureFrameObserver = void (*)(long framesWritten, void* user);
void SetCaptureFrameObserver(CaptureFrameObserver observer, void* user);
