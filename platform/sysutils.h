// Text, number and path functions; files and folders are native:: calls.
#pragma once
#include <string>
#include <vector>

#include "platform/utf8.h"

std::string IntToStr(int value);
// Decimal digits with an optional sign; anything else raises EConvertError.
int StrToInt(const std::string& text);

// Paths in the ANSI code page (std::string). A double-byte letter is stepped over whole, so
// its second byte is never taken for a separator, even when it is 0x5C.
// Separators are '\\', '/' and the ':' of a drive.
std::string ExtractFilePath(const std::string& path);  // up to and with the last separator
std::string ExtractFileName(const std::string& path);  // after it
std::string ExtractFileExt(const std::string& path);   // ".wav"; "" when the name has no dot
std::string IncludeTrailingBackslash(const std::string& path);
std::string ExcludeTrailingBackslash(const std::string& path);  // "C:\" keeps its separator

// A Unicode path's folder: up to and with its last '\\' or '/'; empty when it
// has none. Each byte of a letter outside ASCII is 0x80 or above in UTF-8,
// so the last such byte is the separator, whatever the code page.
Utf8 ExtractUnicodeFilePath(const Utf8& path);

// A path that Windows gave in Unicode, in the ANSI code page of the program's
// texts: as it is when the code page has each of its letters, else by its
// short (8.3) name, whose letters it has. False when there is no short name
// either: a volume that keeps none, or a path that does not exist.
bool AnsiPath(const Utf8& unicodePath, std::string& ansi);
// The running program's folder, with its separator, by AnsiPath; raises
// EPathOutsideCodePage when it has no such name.
std::string ProgramFolder();
// The process's current folder by AnsiPath; empty when it has no such name.
std::string GetCurrentDir();

// The number of days from 1 January 1970 to a date of the Gregorian calendar
// (month and day from 1), and back: dates to count with.
int DateToDays(int year, int month, int day);
void DaysToDate(int days, int& year, int& month, int& day);
