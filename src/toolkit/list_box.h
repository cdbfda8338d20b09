// The list box: lines with a selection. The drive, directory and file lists
// (file_lists.h) are list boxes that follow the file system.
#pragma once

#include <string>
#include <vector>

#include "toolkit/control.h"

namespace tk {

// A list of lines with a selection; arrows, PgUp/PgDn, Home/End and a
// typed first letter move it and raise Click; Enter is given to KeyDown as
// code 13 (and then presses the form's Default button unless a handler set
// the code to 0); a double click raises DblClick. A list longer than its
// height shows a scroll column at its right edge. A list one row high shows
// the selected item, as a drop-down box does: Up/Down and clicks change it.
class ListBox : public Control {
 public:
  using Control::Control;
  bool Sorted = false;  // AddItem keeps the list in case-blind order
  void AddItem(std::string item, int index = -1);
  // Adds items at the end, as AddItem does one by one, but in n log n for
  // a sorted list (AddItem shifts the items after each one it adds).
  void AddItems(std::vector<std::string> items);
  void RemoveItem(int index);
  void Clear();
  const std::string& List(int index) const;  // "" when out of range
  void SetList(int index, std::string item);
  int ListCount() const { return static_cast<int>(items_.size()); }
  int ListIndex() const { return listIndex_; }
  void SetListIndex(int index);  // -1 for none; a change raises Click
  int TopIndex = 0;              // first line shown

  Reaction React(const ControlInput& input) override;
  void Draw(ControlPainter& painter) const override;

 protected:
  // Hooks for the file system lists: Activated on Enter and on a double
  // click (before KeyDown/DblClick are raised), SelectionChanged whenever
  // ListIndex changes (before Click is raised).
  virtual void Activated() {}
  virtual void SelectionChanged() {}
  std::vector<std::string> items_;
  int listIndex_ = -1;

 private:
  void MoveSelection(int keyCode);
  bool FindByLetter(int ascii);
  void Press(int x, int y, bool doubleClick);
};


}  // namespace tk
