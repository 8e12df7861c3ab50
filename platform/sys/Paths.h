#pragma once
#include <string>

namespace sys {

// Windows paths ("c:\Pelloq\Dravik\textures", "\Pelloq\..." on the current drive, doubled
// backslashes, relative names) map onto a tree under the drives root: drive c: is the folder
// "c" there. The drives root is $PELLOQ_DRIVES, else $XDG_DATA_HOME/pelloq/drives, else
// ~/.local/share/pelloq/drives. Components match existing entries case-insensitively.

std::string DrivesRoot();

// The host path for a Windows path, resolved against the virtual current directory.
// Components that do not exist yet keep the spelling given.
std::string HostPath(const std::string& windowsPath);

// The absolute Windows form of a path ("c:\Pelloq\Dravik"): drive letter in lower case,
// resolved against the virtual current directory, "." and ".." applied, separators single.
std::string FullPathName(const std::string& windowsPath);

// The Windows form of a host path inside the drives root ("<root>/c/Pelloq/x.map" ->
// "c:\Pelloq\x.map"), for names chosen in a host file dialog; "" for a path outside it.
std::string WindowsPathOf(const std::string& hostPath);

// The process-wide current directory, in Windows form ("c:\Pelloq\Dravik\textures").
// Only this layer keeps it; the process's own working directory never changes.
bool SetCurrentDirectory(const std::string& windowsPath);
std::string GetCurrentDirectory();

}  // namespace sys
