// The window's controls as designed: each with its parent, place and
// design-time settings. The window is made from this table; tests that
// measure the controls read it too.
#pragma once
#include <span>

#include "platform/native.h"

class TControl;
class TForm1;
class TWinControl;

namespace design {

struct Bounds {
  int left, top, width, height;  // within the parent's client area
};

struct ControlRow {
  TControl* (*make)(TForm1& form, TWinControl* parent, native::WindowSpec spec, int tabOrder);
  const char* name;
  const char* parent = nullptr;  // nullptr: the window itself
  Bounds bounds;
  const char* text = "";
  int tabOrder = 0;
  int maxLength = 0;
  bool enabled = true;
  bool visible = true;
  const char* fitText = "";  // edits: the widest text they must show whole
};

// In creation order, which is also the stacking order within each parent.
std::span<const ControlRow> Controls();
const native::WindowSpec& Window();  // the window itself: place, client size, font

}  // namespace design
