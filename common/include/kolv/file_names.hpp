#pragma once
// File names in the programs are written in Windows form ("..\T6.DAT", "C:\KOLV\ZQ\ZQDATA\PROGRAM.DAT").
// This is the one place where such a name becomes a Linux path.

#include <filesystem>
#include <string_view>

namespace kolv {

// The installation root that stands for "C:\KOLV\": $KOLV_ROOT, or $HOME/KOLV when it is unset.
std::filesystem::path installation_root();

// Turns a Windows-form name into a path. Leading and trailing blanks are dropped; '\' and '/' both
// separate folders; "C:\KOLV\" (any letter case) is the installation root; another drive-rooted name
// ("D:\x\y") is taken from the file-system root. Relative names stay relative to the working folder.
std::filesystem::path map_file_name(std::string_view name);

// A file of the configuration folder "C:\KOLV\ZQ\ZQDATA\", given by its Windows-form name inside it
// ("PROGRAM.DAT", "DEBUG\Dkolv_Q7.dat").
std::filesystem::path config_file(std::string_view name);

}  // namespace kolv
