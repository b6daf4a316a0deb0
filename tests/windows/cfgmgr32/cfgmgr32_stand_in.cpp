// SPDX-License-Identifier: BSD-3-Clause
// A stand-in for the four Configuration Manager functions that Windows has
// and wine 8.0's cfgmgr32 lacks or only stubs, answered through SetupAPI,
// which wine does implement. Test-only: placed beside the program and loaded
// with WINEDLLOVERRIDES=cfgmgr32=n,b; the rest of cfgmgr32 is forwarded to
// setupapi (cfgmgr32.def), as wine's own cfgmgr32 forwards it.
#define _CFGMGR32_
#include <windows.h>
// clang-format off
#include <initguid.h>
#include <devpkey.h>
#include <setupapi.h>
#include <cfgmgr32.h>
// clang-format on

#include <cstring>
#include <cwchar>
#include <string>

namespace {

// The paths of the present interfaces of one class, each ended by a NUL.
bool presentInterfaces(const GUID* interfaceClass, const wchar_t* device, std::wstring& list) {
  const HDEVINFO set =
      SetupDiGetClassDevsW(interfaceClass, device, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return false;
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof(data);
  for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, interfaceClass, i, &data); ++i) {
    DWORD size = 0;
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr);
    std::wstring storage(size / sizeof(wchar_t) + 1, L'\0');
    auto* const detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    detail->cbSize = sizeof(*detail);
    if (SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr)) {
      list += detail->DevicePath;
      list += L'\0';
    }
  }
  SetupDiDestroyDeviceInfoList(set);
  return true;
}

// The instance ID of the device that owns the interface at path.
bool instanceIdOf(const wchar_t* path, std::wstring& id) {
  const HDEVINFO set = SetupDiCreateDeviceInfoList(nullptr, nullptr);
  if (set == INVALID_HANDLE_VALUE) return false;
  SP_DEVICE_INTERFACE_DATA interfaceData{};
  interfaceData.cbSize = sizeof(interfaceData);
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof(device);
  bool found = SetupDiOpenDeviceInterfaceW(set, path, 0, &interfaceData) &&
               SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, nullptr, 0, nullptr, &device);
  found = found || GetLastError() == ERROR_INSUFFICIENT_BUFFER;
  DWORD size = 0;
  if (found) {
    SetupDiGetDeviceInstanceIdW(set, &device, nullptr, 0, &size);
    id.assign(size, L'\0');
    found = SetupDiGetDeviceInstanceIdW(set, &device, id.data(), size, nullptr);
    id.resize(std::wcslen(id.c_str()));
  }
  SetupDiDestroyDeviceInfoList(set);
  return found;
}

}  // namespace

extern "C" {

CONFIGRET WINAPI CM_Get_Device_Interface_List_SizeW(PULONG length, LPGUID interfaceClass,
                                                    DEVINSTID_W device, ULONG /*flags*/) {
  if (length == nullptr) return CR_INVALID_POINTER;
  std::wstring list;
  if (!presentInterfaces(interfaceClass, device, list)) return CR_FAILURE;
  *length = static_cast<ULONG>(list.size() + 1);  // the list ends with an empty path
  return CR_SUCCESS;
}

CONFIGRET WINAPI CM_Get_Device_Interface_ListW(LPGUID interfaceClass, DEVINSTID_W device,
                                               PWCHAR buffer, ULONG length, ULONG /*flags*/) {
  if (buffer == nullptr) return CR_INVALID_POINTER;
  std::wstring list;
  if (!presentInterfaces(interfaceClass, device, list)) return CR_FAILURE;
  list += L'\0';
  if (list.size() > length) return CR_BUFFER_SMALL;
  std::wmemcpy(buffer, list.data(), list.size());
  return CR_SUCCESS;
}

// Only the instance ID, which is what an interface is asked for to find its device.
CONFIGRET WINAPI CM_Get_Device_Interface_PropertyW(LPCWSTR path, const DEVPROPKEY* key,
                                                   DEVPROPTYPE* type, PBYTE buffer, PULONG size,
                                                   ULONG /*flags*/) {
  if (path == nullptr || key == nullptr || type == nullptr || size == nullptr)
    return CR_INVALID_POINTER;
  if (!IsEqualDevPropKey(*key, DEVPKEY_Device_InstanceId)) return CR_NO_SUCH_VALUE;
  std::wstring id;
  if (!instanceIdOf(path, id)) return CR_NO_SUCH_DEVICE_INTERFACE;
  const ULONG needed = static_cast<ULONG>((id.size() + 1) * sizeof(wchar_t));
  *type = DEVPROP_TYPE_STRING;
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    return CR_BUFFER_SMALL;
  }
  std::memcpy(buffer, id.c_str(), needed);
  *size = needed;
  return CR_SUCCESS;
}

// The device information set stays open: a device node lives as long as its set.
CONFIGRET WINAPI CM_Locate_DevNodeW(PDEVINST node, DEVINSTID_W id, ULONG /*flags*/) {
  if (node == nullptr) return CR_INVALID_POINTER;
  static const HDEVINFO set =
      SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE || id == nullptr) return CR_NO_SUCH_DEVNODE;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof(device);
  if (!SetupDiOpenDeviceInfoW(set, id, nullptr, 0, &device)) return CR_NO_SUCH_DEVNODE;
  *node = device.DevInst;
  return CR_SUCCESS;
}

}  // extern "C"
