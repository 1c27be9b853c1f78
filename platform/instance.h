// One running program per program folder. A second start of the exe from
// the same folder, by whatever path, asks the running program to show its
// window, as a click on its tray icon does, and ends at once; a copy in
// another folder, with its own options file, runs on its own.
#pragma once
#include <string>

// True when this process is its folder's one program. False when another
// program of the folder runs: it has been asked to show its window, and this
// process is to end before it shows, adds or writes anything. Raises
// EProgramNotAnswering when that program runs but cannot be reached.
// title names the folder's program (see ProgramFolderIdentity): its mutex,
// in the user's session, and the title of its tray icon's window, by which
// another start finds it. An empty title claims nothing.
bool ClaimProgramFolder(const std::string& title);

// The program folder's identity as a text of one length, the same by
// whatever path the folder is reached; empty when it cannot be opened.
std::string ProgramFolderIdentity();
