#include "platform/dialogs.h"

#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/native.h"
#include "platform/sysutils.h"

TOpenDialog::TOpenDialog(TComponent* owner, std::string name)
    : TComponent(owner, std::move(name)) {}

bool TOpenDialog::Execute() {
  native::OpenFileArgs args;
  args.owner = Application->BoxOwner();
  args.title = native::AnsiToUnicode(Title);
  args.filter = native::AnsiToUnicode(Filter);
  args.filterIndex = FilterIndex;
  args.initialDir = native::AnsiToUnicode(InitialDir);
  args.fileName = native::AnsiToUnicode(FileName);
  const bool chosen = native::OpenFileDialog(args);
  Application->ModalEnded(args.owner);
  if (!chosen) return false;
  std::string fileName;
  if (!AnsiPath(args.fileName, fileName)) {
    throw EPathOutsideCodePage("The chosen file has no name in the code page");
  }
  FileName = fileName;
  FilterIndex = args.filterIndex;
  return true;
}
