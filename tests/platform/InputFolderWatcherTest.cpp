// The watch on the input folder, over a folder of the test's own: plain files stand in for
// event nodes, since only their names and their appearing count here.
#include "platform/linux/InputFolderWatcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TLook = TInputFolderWatcher::TLook;

// What the watcher looked at, from its thread; a test waits for it.
class TLooks {
public:
  // Nodes whose names are in ARetry ask to be tried again.
  explicit TLooks(QStringList ARetry = {}) : FRetry(std::move(ARetry)) {}
  TInputFolderWatcher::TLookFn Fn() {
    return [this](const QString& ANode, bool ALastTry) {
      const std::lock_guard lock(FLock);
      FSeen.emplace_back(ANode, ALastTry);
      FChanged.notify_all();
      return FRetry.contains(ANode) ? TLook::lkRetry : TLook::lkDone;
    };
  }
  // Waits up to 5 s until ADone holds for what was seen; whether it held.
  bool WaitFor(const std::function<bool(const std::vector<std::pair<QString, bool>>&)>& ADone) {
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, 5s, [&] { return ADone(FSeen); });
  }
  bool WaitForNodes(const QStringList& ANodes) {
    return WaitFor([&](const auto& ASeen) {
      return std::all_of(ANodes.begin(), ANodes.end(), [&](const QString& ANode) { return Count(ASeen, ANode) > 0; });
    });
  }
  std::vector<std::pair<QString, bool>> Seen() const {
    const std::lock_guard lock(FLock);
    return FSeen;
  }
  static long Count(const std::vector<std::pair<QString, bool>>& ASeen, const QString& ANode) {
    return std::count_if(ASeen.begin(), ASeen.end(), [&](const auto& ALook) { return ALook.first == ANode; });
  }

private:
  const QStringList FRetry;
  mutable std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<std::pair<QString, bool>> FSeen;
};

void Touch(const QString& APath) {
  QFile file(APath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << APath.toStdString();
}

TEST(InputFolderWatcher, SeesNodesCreatedRepermissionedAndAllOfAFolderThatComesBack) {
  QTemporaryDir root;
  const QString folder = root.filePath(QStringLiteral("input"));
  TLooks looks;
  // Started while the folder does not exist (no input device at all yet).
  auto watcher = TInputFolderWatcher::Start(folder, looks.Fn());
  ASSERT_TRUE(watcher.Ok()) << watcher.Error().Message.toStdString();

  ASSERT_TRUE(QDir().mkpath(folder));
  Touch(folder + QStringLiteral("/event3"));
  Touch(folder + QStringLiteral("/js0"));  // not an event node
  ASSERT_TRUE(looks.WaitForNodes({QStringLiteral("event3")}));

  // udev gives a node its permissions after the kernel created it.
  const long before = TLooks::Count(looks.Seen(), QStringLiteral("event3"));
  ASSERT_TRUE(QFile::setPermissions(folder + QStringLiteral("/event3"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  ASSERT_TRUE(looks.WaitFor([&](const auto& ASeen) { return TLooks::Count(ASeen, QStringLiteral("event3")) > before; }));

  // The kernel removes the folder with its last device and makes it again for the next one,
  // which may already be in it when the watch comes back.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(folder));
  Touch(folder + QStringLiteral("/event4"));
  Touch(folder + QStringLiteral("/event5"));
  ASSERT_TRUE(looks.WaitForNodes({QStringLiteral("event4"), QStringLiteral("event5")}));
  ASSERT_TRUE(QDir(folder).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(folder));
  Touch(folder + QStringLiteral("/event6"));
  ASSERT_TRUE(looks.WaitForNodes({QStringLiteral("event6")})) << "and again";

  watcher.Value().reset();
  for (const auto& [node, last] : looks.Seen()) {
    EXPECT_TRUE(node.startsWith(QStringLiteral("event"))) << node.toStdString();
    EXPECT_FALSE(last) << "a look that is done is not retried";
  }
}

TEST(InputFolderWatcher, RetriesAFewTimesThenGivesUpAndStopsWithItsObject) {
  QTemporaryDir root;
  TLooks looks({QStringLiteral("event1"), QStringLiteral("event2")});
  auto watcher = TInputFolderWatcher::Start(root.path(), looks.Fn());
  ASSERT_TRUE(watcher.Ok());
  Touch(root.filePath(QStringLiteral("event1")));
  ASSERT_TRUE(looks.WaitFor([](const auto& ASeen) { return !ASeen.empty() && ASeen.back().second; }));
  std::this_thread::sleep_for(TInputFolderWatcher::RetryInterval * 2);
  const auto seen = looks.Seen();
  ASSERT_EQ(seen.size(), std::size_t(TInputFolderWatcher::RetryCount)) << "then no more";
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].second, i + 1 == seen.size()) << i;

  // Stopped while a node waits for its next look: no look runs after the destructor.
  Touch(root.filePath(QStringLiteral("event2")));
  ASSERT_TRUE(looks.WaitFor([](const auto& ASeen) { return TLooks::Count(ASeen, QStringLiteral("event2")) > 0; }));
  watcher.Value().reset();
  const std::size_t after = looks.Seen().size();
  std::this_thread::sleep_for(TInputFolderWatcher::RetryInterval * 2);
  EXPECT_EQ(looks.Seen().size(), after);
}

}  // namespace
