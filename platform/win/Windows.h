#pragma once
// The Windows stand-in: everything the plug-in and the hosts call by its Win32 name.
#include "platform/win/CodePage.h"
#include "platform/win/Config.h"
#include "platform/win/Drives.h"
#include "platform/win/Errors.h"
#include "platform/win/Files.h"
#include "platform/win/Memory.h"
#include "platform/win/Paths.h"
#include "platform/win/Registry.h"
#include "platform/win/Text.h"
#include "platform/win/WinTypes.h"
#include "platform/win/Window.h"
