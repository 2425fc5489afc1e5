#pragma once

#include <QString>

// The error codes the 3D mouse reports: 0 to 23 as the input library
// numbered its results, from 5000 the component's own. Pure; any thread.
namespace DxWareError {
inline constexpr int NoDriver = 8;               // SI_NO_DRIVER: the daemon refused the connection
inline constexpr int DllLoadError = 16;          // SPW_DLL_LOAD_ERROR: the library will not load
inline constexpr int Exception = 5000;
inline constexpr int DriverNotRunning = 5010;
inline constexpr int DllNotFound = 5020;
}  // namespace DxWareError

// Identifier + ": " + message ("bwkSI_DLL_NOT_FOUND: DLL not found");
// "Unknown error " + code for a code of neither range.
QString DxWareErrorText(int ACode);
