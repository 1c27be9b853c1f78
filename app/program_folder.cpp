#include "app/program_folder.h"

#include "app/options.h"
#include "app/unit1.h"
#include "lang/language_keys.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/inifiles.h"
#include "platform/instance.h"
#include "platform/sysutils.h"

namespace {
// A message of the stored language, read before the window and its language
// are: the program folder is known by then, and reading writes nothing.
std::string StoredLanguageText(std::string TDialogStrings::*message) {
  for (const LanguageKey& entry : kLanguageKeys) {
    if (entry.message != message) continue;
    const TIniFile file(ProgramFolder() + "Lang\\" + options::ReadLanguage() + ".ini");
    return file.ReadString(entry.section, entry.key, entry.fallback);
  }
  return "";
}
}  // namespace

bool ProgramFolderUsable() {
  try {
    ProgramFolder();
    return true;
  } catch (const EPathOutsideCodePage&) {
    // No language file can be read from such a folder: in English.
    Application->ShowException(EPathOutsideCodePage(
        "Destolo cannot run in this folder: its path has letters that this system's code page "
        "lacks, and Windows keeps no short name for it. Move Destolo to a folder whose path "
        "uses only letters this code page has"));
    return false;
  }
}

std::string FolderProgramTitle() {
  const std::string identity = ProgramFolderIdentity();
  return identity.empty() ? "" : "Destolo " + identity;
}

bool ProgramFolderClaimed() {
  try {
    return ClaimProgramFolder(FolderProgramTitle());
  } catch (const EProgramNotAnswering&) {
    Application->ShowException(EProgramNotAnswering(StoredLanguageText(&TDialogStrings::string10)));
    return false;
  }
}
