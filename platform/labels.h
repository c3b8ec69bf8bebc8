#pragma once
// Labels copied at run time from a template label of a window: the copy
// stands beside the template (same parent, drawn above the controls made
// before it) and starts with its text, position, size, font, colours,
// alignment and visibility. Copies live as long as their window.
#include <string>

#include "platform/ui.h"

namespace ui {

using LabelId = int;  // 0 is no label; ids are never reused during a run

// A copy of the window's label control templateName; 0 when there is none.
LabelId copyLabel(WindowId w, const std::string& templateName);
// Operations on a label that no longer exists (or id 0) do nothing.
void setLabelText(LabelId id, const std::string& text);
std::string labelText(LabelId id);
void moveLabel(LabelId id, int left, int top);
Rect labelGeometry(LabelId id);
void setLabelVisible(LabelId id, bool visible);
// Shown within its window (whether or not the window itself is shown).
bool labelVisible(LabelId id);
// The font's pixel height.
int labelFontPixels(LabelId id);

}  // namespace ui
