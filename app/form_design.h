// The window's controls as designed: each with its parent, place and
// design-time settings. The window is made from this table; tests that
// measure the controls read it too, and the benchmark makes the same window
// from it without the program.
#pragma once
#include <functional>
#include <span>

#include "platform/native.h"

class TComponent;
class TControl;
class TForm;
class TForm1;
class TWinControl;

namespace design {

struct Bounds {
  int left, top, width, height;  // within the parent's client area
};

struct ControlRow {
  // Makes the control, of the class of the program window's field it names,
  // and keeps it there: the two come from one field, so they cannot disagree.
  TControl* (*make)(TComponent* owner, TWinControl* parent, native::WindowSpec spec, int tabOrder);
  void (*keep)(TForm1& form, TControl* made);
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

// Makes every control of the table on form, in order, within its parent;
// made hears of each with its row.
void MakeControls(TForm& form,
                  const std::function<void(const ControlRow& row, TControl* made)>& made = nullptr);

}  // namespace design
