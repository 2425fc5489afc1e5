/*
 * Turns a 3D mouse error code into readable text by looking it up in a fixed, read-only table of
 * code, identifier and message. Since the table is the only state and nothing writes to it, the
 * lookup needs no locking. A code that no row holds still yields text, one that names the number.
 */
#include "input/DxWareErrors.h"

namespace {

// One table row; both strings point to literals, so a row owns nothing and the table can be
// constexpr.
struct TErrorEntry {
  int Code;
  const char* Identifier;
  const char* Message;
};

// Codes 0 to 23 run without gaps, then from 5000 in steps of ten. The lookup relies on neither
// order nor gaps, but with a duplicate code only the earlier row is ever found.
constexpr TErrorEntry Errors[] = {
    {0, "SPW_NO_ERROR", "No error."},
    {1, "SPW_ERROR", "Error -- function failed."},
    {2, "SI_BAD_HANDLE", "Invalid 3DxWare handle."},
    {3, "SI_BAD_ID", "Invalid device ID."},
    {4, "SI_BAD_VALUE", "Invalid argument value."},
    {5, "SI_IS_EVENT", "Event is a 3DxWare event."},
    {6, "SI_SKIP_EVENT", "Skip this 3DxWare event."},
    {7, "SI_NOT_EVENT", "Event is not a 3DxWare event."},
    {8, "SI_NO_DRIVER", "3DxWare driver is not running."},
    {9, "SI_NO_RESPONSE", "3DxWare driver is not responding."},
    {10, "SI_UNSUPPORTED", "The function is unsupported by this version."},
    {11, "SI_UNINITIALIZED", "3DxWare input library is uninitialized."},
    {12, "SI_WRONG_DRIVER", "Driver is incorrect for this 3DxWare version."},
    {13, "SI_INTERNAL_ERROR", "Internal 3DxWare error."},
    {14, "SI_BAD_PROTOCOL", "The transport protocol is unknown."},
    {15, "SI_OUT_OF_MEMORY", "Unable to malloc space required."},
    {16, "SPW_DLL_LOAD_ERROR", "Could not load siapp dlls."},
    {17, "SI_NOT_OPEN", "3D mouse device not open."},
    {18, "SI_ITEM_NOT_FOUND", "Item not found."},
    {19, "SI_UNSUPPORTED_DEVICE", "The device is not supported"},
    {20, "SI_NOT_ENOUGH_MEMORY", "Not enough memory (but not a malloc problem)."},
    {21, "SI_SYNC_WRONG_HASHCODE", "Wrong hash code sent to a Sync function."},
    {22, "SI_INCOMPATIBLE_PROTOCOL_MIX", "Attempt to mix MWM and S80 protocol in invalid way."},
    {23, "SI_DISABLED", "Functionality is currently disabled."},
    {5000, "bwkSI_EXCEPTION", "Exception"},
    {5010, "bwkSI_DRIVER_NOT_RUNNING", "Driver not running."},
    {5020, "bwkSI_DLL_NOT_FOUND", "DLL not found"},
    {5030, "bwkSI_DRIVER_IS_ALREADY_INITIALIZED", "Driver is already initialized."},
    {5040, "bwkSI_DRIVER_IS_NOT_INITIALIZED", "Driver is not initialized"},
    {5050, "bwkSI_DEVICE_ALREADY_CONNECTED", "Device is already connected."},
    {5060, "bwkSI_DEVICE_WAS_NOT_CONNECTED", "Device was not connected."},
};

}  // namespace

// A linear scan where the first match wins. For example, 8 gives "SI_NO_DRIVER: 3DxWare driver is
// not running."
QString DxWareErrorText(int ACode) {
  for (const TErrorEntry& entry : Errors)
    if (entry.Code == ACode)
      return QLatin1String(entry.Identifier) + QStringLiteral(": ") + QLatin1String(entry.Message);
  // Reached for any code outside the table, negative ones included: -3 gives "Unknown error -3".
  return QStringLiteral("Unknown error ") + QString::number(ACode);
}
