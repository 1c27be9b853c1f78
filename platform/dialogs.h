// The file-open dialog. It keeps its file name and the position of the filter
// entry in use at the last OK from one showing to the next.
#pragma once
#include <string>

#include "platform/component.h"

class TOpenDialog : public TComponent {
 public:
  TOpenDialog(TComponent* owner, std::string name);

  std::string Title;
  std::string Filter;
  int FilterIndex = 1;
  std::string InitialDir;
  std::string FileName;

  bool Execute();  // modal; true on OK, with FileName the full path chosen
};
