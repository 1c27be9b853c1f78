#include "app/program_folder.h"

#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/instance.h"
#include "platform/sysutils.h"

bool ProgramFolderUsable() {
  try {
    ProgramFolder();
    return true;
  } catch (const EPathOutsideCodePage& error) {
    Application->ShowException(error);
    return false;
  }
}

bool ProgramFolderClaimed() {
  try {
    return ClaimProgramFolder();
  } catch (const EProgramNotAnswering& error) {
    Application->ShowException(error);
    return false;
  }
}
