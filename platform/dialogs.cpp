#include "platform/dialogs.h"

#include "platform/forms.h"
#include "platform/native.h"

TOpenDialog::TOpenDialog(TComponent* owner, std::string name)
    : TComponent(owner, std::move(name)) {}

bool TOpenDialog::Execute() {
  native::OpenFileArgs args;
  args.owner = Application->BoxOwner();
  args.title = Title;
  args.filter = Filter;
  args.filterIndex = FilterIndex;
  args.initialDir = InitialDir;
  args.fileName = FileName;
  const bool chosen = native::OpenFileDialog(args);
  Application->ModalEnded(args.owner);
  if (!chosen) return false;
  FileName = args.fileName;
  FilterIndex = args.filterIndex;
  return true;
}
