#pragma once

#include <QString>

// The one-line description in words of the script line ALine, numbered
// ANumber: "3.  Pause for 500 ms.". Used by the script list (numbered from 1)
// and the macro log (numbered with the 0-based position in the expanded
// list). A line whose word has no description (unknown words, lower case, the
// single-axis words) is returned unchanged. Stateless; callable from any thread.
QString DescribeCommand(const QString& ALine, int ANumber);
