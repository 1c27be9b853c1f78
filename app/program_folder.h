// The program folder, looked at before anything in it is read or written.
#pragma once
#include <string>

// True when the program folder has a name in the ANSI code page (see
// ProgramFolder); otherwise shows why in the error box, and the program ends.
bool ProgramFolderUsable();

// The name of the folder's program: "Destolo " and the folder's identity;
// empty when the folder cannot be identified. Its mutex and its tray icon's
// window are named so.
std::string FolderProgramTitle();

// True when this process is the folder's one program (ClaimProgramFolder).
// False when another runs: it shows its window, or when it cannot be reached
// the error box says so, and this one ends.
bool ProgramFolderClaimed();
