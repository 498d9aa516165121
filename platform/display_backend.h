// Private to platform/: what each display backend implements.
#pragma once

#include "platform/display.h"

// Splits opening, using and closing a display into small steps that a backend carries out on state
// it holds itself. The opening steps build on one another: class, window, device context, pixel
// format, then GL context. A bool step reports failure as false, and the Has queries tell which
// resources are still held.
class DisplayImpl {
 public:
  virtual ~DisplayImpl() = default;
  virtual bool RegisterClass() = 0;
  virtual bool ChangeMode(int width, int height, int bits) = 0;
  virtual void ShowCursor(bool visible) = 0;
  virtual bool CreateWindow(const char* title, int width, int height, bool fullscreen) = 0;
  virtual bool AcquireDeviceContext() = 0;
  virtual bool ChoosePixelFormat(const PixelFormat& wanted) = 0;
  virtual bool ApplyPixelFormat() = 0;
  virtual bool CreateContext() = 0;
  virtual bool MakeCurrent() = 0;
  virtual void ShowWindow() = 0;

  virtual bool HasContext() const = 0;
  virtual bool HasDeviceContext() const = 0;
  virtual bool HasWindow() const = 0;
  virtual void RestoreMode() = 0;
  virtual bool ReleaseContext() = 0;
  virtual bool DeleteContext() = 0;
  virtual bool ReleaseDeviceContext() = 0;
  virtual bool DestroyWindow() = 0;
  virtual bool UnregisterClass() = 0;

  virtual void Swap() = 0;
  virtual bool SetSwapInterval(int interval) = 0;
  virtual void* GetProcAddress(const char* name) = 0;
  virtual PixelFormat Obtained() const = 0;
  virtual void Raise() = 0;
  // Next event of the window system itself, if any.
  virtual bool PollSystemEvent(WindowEvent* event) = 0;
};

// Both accessors return a function-local static, so repeated calls reach the same backend object
// and its state.
DisplayImpl& WindowDisplay();
DisplayImpl& HeadlessDisplay();
