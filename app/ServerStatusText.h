#pragma once

#include "input/TriggerServers.h"

#include <QString>

// The status bar's text for the two trigger servers, UDP first:
// "UDP 127.0.0.1:50001 | TCP/IP [::]:50003 (2 clients)", "UDP off | TCP/IP off".
// A server that is wanted (enabled while the program runs) but does not
// listen shows "not listening" instead of "off", so a port taken at start-up
// is seen without reading the log.
QString TriggerServersText(const TTriggerServerStatus& AStatus, bool AUdpWanted, bool ATcpWanted);
