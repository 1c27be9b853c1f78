// The file-open dialog. It keeps its file name and the position of the filter
// entry in use at the last OK from one showing to the next. The user may
// choose a file whatever letters its path has; the file name is the path in
// the ANSI code page (see AnsiPath).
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

  // Modal; true on OK, with FileName the full path chosen. A path with no
  // name in the ANSI code page raises EPathOutsideCodePage, and the dialog
  // keeps what it had.
  bool Execute();
};
