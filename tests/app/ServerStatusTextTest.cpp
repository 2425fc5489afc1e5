#include "app/ServerStatusText.h"

#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerStatusText, ShowsEachServersStateAddressAndClients) {
  struct TCase {
    TTriggerServerStatus Status;
    bool UdpWanted, TcpWanted;
    const char* Expected;
  };
  const QString loopback = QStringLiteral("127.0.0.1");
  const TCase cases[] = {
      {{}, false, false, "UDP off | TCP/IP off"},
      {{true, loopback, 50001}, true, false, "UDP 127.0.0.1:50001 | TCP/IP off"},
      {{false, loopback, 50001, true, QStringLiteral("0.0.0.0"), 50003, 2}, false, true,
       "UDP off | TCP/IP 0.0.0.0:50003 (2 clients)"},
      {{false, {}, 0, true, loopback, 50003, 1}, false, true, "UDP off | TCP/IP 127.0.0.1:50003 (1 client)"},
      {{false, {}, 0, true, loopback, 50003, 0}, false, true, "UDP off | TCP/IP 127.0.0.1:50003 (0 clients)"},
      // IPv6 in brackets, so the port does not read as part of the address.
      {{true, QStringLiteral("::1"), 50001, true, QStringLiteral("::"), 50003, 0}, true, true,
       "UDP [::1]:50001 | TCP/IP [::]:50003 (0 clients)"},
      {{true, QStringLiteral("localhost"), 50001}, false, false, "UDP localhost:50001 | TCP/IP off"},
      // Enabled but not listening (its port taken): not the same as switched off.
      {{false, loopback, 50001, false, loopback, 50003}, true, true,
       "UDP 127.0.0.1:50001 not listening | TCP/IP 127.0.0.1:50003 not listening"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TriggerServersText(c.Status, c.UdpWanted, c.TcpWanted), QLatin1String(c.Expected));
}

}  // namespace
