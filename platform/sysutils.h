// Text, number and path functions; files and folders are native:: calls.
#pragma once
#include <string>
#include <vector>

std::string IntToStr(int value);
// Decimal digits with an optional sign; anything else raises EConvertError.
int StrToInt(const std::string& text);

std::string ExtractFilePath(const std::string& path);           // up to and with the last separator
std::string ExcludeTrailingBackslash(const std::string& path);  // "C:\" keeps its separator
std::string ProgramFolder();

// The number of days from 1 January 1970 to a date of the Gregorian calendar
// (month and day from 1), and back: dates to count with.
int DateToDays(int year, int month, int day);
void DaysToDate(int days, int& year, int& month,
                int& day);  // the running program's folder, with its separator
