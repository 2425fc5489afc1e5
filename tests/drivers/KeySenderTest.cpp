/*
 * Tests TKeySender, which turns a text job with bracketed markup into press and release actions.
 * Before each action it asks to activate the target window, and after each it waits either the
 * down delay or the interkey delay. The fixture records posted actions and waits in one Journal in
 * the order they happen, and every activation title in Activated. Reachable decides what
 * activation returns. States reduces posted actions to report contents, and Typed reduces them to
 * the characters pressed.
 */
#include "drivers/KeySender.h"
#include "tests/drivers/RecordingWaiter.h"

#include <gtest/gtest.h>

namespace {

using enum TButtonMovement;

// Runs the sender on the test thread: each posted action goes to the journal
// as "+key" or "-key", each wait as "w<ms>", in the order they happened.
class KeySenderTest : public ::testing::Test {
protected:
  QStringList Journal;
  QList<TKeyCode> Posted;
  QStringList Activated;  // the target title of every activation asked for
  bool Reachable = true;
  TRecordingWaiter Waiter{&Journal};
  std::stop_source Stop;
  std::function<void()> AfterPost;
  // The sender gets the recording waiter, an activation callback that logs the title and returns
  // Reachable, and a post callback that records the action and then runs AfterPost.
  TKeySender Sender{Waiter,
                    [this](const QString& ATitle, int, const std::stop_token&) {
                      Activated << ATitle;
                      return Reachable;
                    },
                    [this](const TKeyCode& AAction) {
                      Posted << AAction;
                      Journal << (AAction.Movement == bmPress ? QStringLiteral("+") : QStringLiteral("-")) + AAction.Key;
                      if (AfterPost) AfterPost();
                    }};

  void Type(const QString& AText, int ADownDelay, int AInterkeyDelay, bool ATargetEnabled = true,
            const QString& ATarget = QStringLiteral("Game")) {
    // The text code holds the targeting flag, the target title, the text, the down delay, the
    // interkey delay, and a trailing 0.
    Sender.RunTextJob(TTextCode{ATargetEnabled, ATarget, AText, ADownDelay, AInterkeyDelay, 0}, Stop.get_token());
  }
  // Each posted key state as "modifier:keys" in hex, held keys only ("02:0b").
  QStringList States() const {
    QStringList states;
    for (const TKeyCode& action : Posted) {
      // The modifier byte as two hex digits, followed by the non-zero key slots.
      QString state = QStringLiteral("%1:").arg(action.modifier, 2, 16, QLatin1Char('0'));
      QStringList keys;
      for (const std::uint8_t key : action.key)
        if (key != 0) keys << QStringLiteral("%1").arg(key, 2, 16, QLatin1Char('0'));
      states << state + keys.join(QLatin1Char(' '));
    }
    return states;
  }
  // The keys pressed, modifiers left out, as one string.
  QString Typed() const {
    QString typed;
    for (const TKeyCode& action : Posted) {
      // A modifier action's key is a bracketed name such as "[LSHIFT]"; a lone "[" is a typed
      // character.
      const bool modifier = action.Key.size() > 1 && action.Key.startsWith(QLatin1Char('['));
      if (action.Movement == bmPress && !modifier) typed += action.Key;
    }
    return typed;
  }
};

TEST_F(KeySenderTest, CapitalThenSmallLetter) {
  Type(QStringLiteral("Hi"), 100, 50);
  EXPECT_EQ(States(), (QStringList{"02:", "02:0b", "02:", "00:", "00:0c", "00:"}));
  EXPECT_EQ(Waiter.Waits(), (QList<int>{100, 100, 100, 50, 100, 50}));
  EXPECT_EQ(Activated, QStringList(6, QStringLiteral("Game"))) << "every action brings the target to the front";
}

TEST_F(KeySenderTest, SevenHeldKeysSendTheLowestSix) {
  // Seven keys are held but a report has six slots. Only the six lowest usages (a to f) are sent.
  Type(QStringLiteral("[g_DN][a_DN][b_DN][c_DN][d_DN][e_DN][f_DN]"), 0, 0);
  EXPECT_EQ(States().last(), QStringLiteral("00:04 05 06 07 08 09"));
  EXPECT_EQ(Sender.PressedCount(QStringLiteral("g")), 1) << "held, only not sent";
  Type(QStringLiteral("[a_UP]"), 0, 0);
  // Releasing a frees a slot, so g appears in the next report.
  EXPECT_EQ(States().last(), QStringLiteral("00:05 06 07 08 09 0a")) << "a released makes room for g";
}

TEST_F(KeySenderTest, MarkupRules) {
  struct TCase {
    const char* Name;
    QString Text;
    QString Journal;  // D = 7, I = 3
  };
  // Each expected journal is the whole sequence for its text, with the down delay 7 and the
  // interkey delay 3. A DELAY token waits its four digits in milliseconds.
  const TCase cases[] = {
      {"modifier down and up", "[LCTRL_DN]a[LCTRL_UP]", "+[LCTRL] w7 +a w7 -a w3 -[LCTRL] w3"},
      {"named key tap", "[F10_DNUP]", "+F10 w7 -F10 w7"},
      {"named key down, then up", "[ENTER_DN][ENTER_UP]", "+ENTER w3 -ENTER w3"},
      {"keypad key", "[K._DNUP]", "+K. w7 -K. w7"},
      {"delay", "[DELAY_0500]", "w500"},
      {"delay with the closing bracket taken for granted", "[DELAY_0042xa", "w42 +a w7 -a w3"},
      {"target NONE types nothing more", "[TARGET_\"NONE\"]abc", ""},
      {"CR LF is Enter", "\r\n", "+ENTER w7 -ENTER w3"},
      {"one-character tap", "[a_DNUP]", "+a w7 -a w7"},
      {"capital one-character tap goes with Shift", "[A_DNUP]", "+[LSHIFT] w7 +a w7 -a w7 -[LSHIFT] w3"},
      {"capital down and up", "[B_DN][B_UP]", "+[LSHIFT] w7 +b w7 -b w7 -[LSHIFT] w7"},
      {"space taps the space bar", " ", "+SPACEBAR w7 -SPACEBAR w7"},
      {"shifted symbol", "!", "+[LSHIFT] w7 +1 w7 -1 w7 -[LSHIFT] w3"},
      {"double quote is a shifted quote", "\"", "+[LSHIFT] w7 +' w7 -' w7 -[LSHIFT] w3"},
      {"plain character", ";", "+; w7 -; w3"},
      {"a character without a key still takes its steps", "\u00e9", "+\u00e9 w7 -\u00e9 w3"},
  };
  // SCOPED_TRACE tags any failure with the case name; the journal is cleared so each case is
  // compared alone.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Journal.clear();
    Type(c.Text, 7, 3);
    EXPECT_EQ(Journal.join(QLatin1Char(' ')), c.Journal);
  }
}

TEST_F(KeySenderTest, WhatStartsNoTokenIsTypedAsItStands) {
  struct TCase {
    const char* Name;
    QString Text;
    QString Typed;
  };
  // Text that forms no token is typed character by character. Typed shows key names, so uppercase
  // becomes lowercase, "_" becomes "-" and the double quote becomes "'".
  const TCase cases[] = {
      {"three-digit delay: its bracket dropped", "[DELAY_050]x", "delay-050]x"},
      {"tokens are case-sensitive", "[tab_dn]", "[tab-dn]"},
      {"target without its closing quote", "[TARGET_\"ab", "[target-'ab"},
      {"lone line feed and carriage return", "\n\r", "\n\r"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Posted.clear();
    Type(c.Text, 0, 0);
    EXPECT_EQ(Typed(), c.Typed);
  }
}

// With targeting off, nothing is activated, posted or waited.
TEST_F(KeySenderTest, NothingGoesOutWithoutTargeting) {
  Type(QStringLiteral("abc"), 7, 3, false);
  EXPECT_TRUE(Posted.isEmpty());
  EXPECT_TRUE(Waiter.Waits().isEmpty());
  EXPECT_TRUE(Activated.isEmpty());
}

TEST_F(KeySenderTest, TargetTokenRetargetsTheRestOfTheJob) {
  // The first "a" is dropped because targeting is off. The token turns targeting on for the rest,
  // so b's press and release each activate "Notes".
  Type(QStringLiteral("a[TARGET_\"Notes\"]b"), 0, 0, false);
  EXPECT_EQ(Typed(), QStringLiteral("b"));
  EXPECT_EQ(Activated, (QStringList{"Notes", "Notes"}));

  Posted.clear();
  Activated.clear();
  // NONE ends typing, so c is neither activated nor posted.
  Type(QStringLiteral("a[TARGET_\"Notes\"]b[TARGET_\"NONE\"]c"), 0, 0);
  EXPECT_EQ(Typed(), QStringLiteral("ab"));
  EXPECT_EQ(Activated, (QStringList{"Game", "Game", "Notes", "Notes"}));
}

TEST_F(KeySenderTest, UnreachableTargetSendsAndWaitsNothingButCountsStillChange) {
  Reachable = false;
  Type(QStringLiteral("[a_DN][LALT_DN]x"), 100, 50);
  EXPECT_TRUE(Posted.isEmpty());
  EXPECT_TRUE(Waiter.Waits().isEmpty());
  // Activation is asked four times: the a press, the Alt press, and the x press and release.
  EXPECT_EQ(Activated.size(), 4);
  EXPECT_EQ(Sender.PressedCount(QStringLiteral("a")), 1);
  // The Alt count is found under the lowercase name "[lalt]". Since x was pressed and released,
  // its count is back to 0.
  EXPECT_EQ(Sender.PressedCount(QStringLiteral("[lalt]")), 1);
  EXPECT_EQ(Sender.PressedCount(QStringLiteral("x")), 0);

  Reachable = true;
  Type(QStringLiteral("[b_DN]"), 0, 0);
  // The report carries the Alt modifier and the a and b keys held while the target was
  // unreachable, together with b.
  EXPECT_EQ(States(), QStringList{"04:04 05"}) << "the held keys go out with the next report that does";
  Sender.ReleaseAll();
  EXPECT_EQ(Sender.PressedCount(QStringLiteral("a")), 0);
  EXPECT_EQ(Sender.PressedCount(QStringLiteral("[LALT]")), 0);
}

TEST_F(KeySenderTest, AStopEndsTheJobAtItsNextWait) {
  AfterPost = [this] {
    // The stop is requested during the post of the a release. The next wait is still journaled and
    // ends the job, so b and c are never posted.
    if (Posted.size() == 2) Stop.request_stop();
  };
  Type(QStringLiteral("abc"), 7, 3);
  EXPECT_EQ(Journal.join(QLatin1Char(' ')), QStringLiteral("+a w7 -a w3"));
}

TEST_F(KeySenderTest, AWholeActionCountsAndGoesToItsTarget) {
  TKeyCode action;
  action.Key = QStringLiteral("[RSHIFT]");
  action.Delay = 20;
  action.TargetAppEnabled = true;
  action.TargetApp = QStringLiteral("Notes");
  // The sender overwrites both the modifier and the six key slots with what it holds.
  action.modifier = 0xFF;  // cleared: the report states what the sender holds
  action.key = {1, 2, 3, 4, 5, 6};
  EXPECT_TRUE(Sender.Perform(action, 0, Stop.get_token()));
  // Only the right Shift is held, so the report has modifier 0x20 and no keys.
  EXPECT_EQ(States(), QStringList{"20:"});
  EXPECT_EQ(Activated, QStringList{"Notes"});
  EXPECT_EQ(Waiter.Waits(), QList<int>{20});
}

}  // namespace
